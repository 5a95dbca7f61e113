#pragma once
// Runs on Windows: CreateProcessW in the run's folder, without a console,
// with standard output redirected to a file of its own under the system's
// temporary folder.

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace pinchart::test {

enum class Stdout { Captured, Closed };

struct RunOptions {
    Stdout out = Stdout::Captured;
    std::vector<std::string> arguments;  // after the program's name
    std::filesystem::path program = PINCHART_PROGRAM;
};

// A handle closed when it goes.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~OwnedHandle() {
        if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
    }
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// A command line that Windows' own parser splits back into the same words.
inline std::wstring QuotedWord(const std::wstring& word) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, L'\\');
    return out + L"\"";
}

// Starts `program` in `folder`; the handle is the process's, or null with
// the system's error left for GetLastError. Wine on a loaded machine can fail
// a start that succeeds a moment later, so a failed start is tried again for
// about ten seconds: a run that a test counts on is then one that began.
inline HANDLE StartProcess(const std::filesystem::path& program, std::wstring command,
                           const std::filesystem::path& folder, bool inherit, DWORD flags,
                           const STARTUPINFOW& startup) {
    for (DWORD wait = 10;; wait *= 2) {
        STARTUPINFOW info = startup;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, inherit, flags, nullptr,
                           folder.c_str(), &info, &process)) {
            CloseHandle(process.hThread);
            return process.hProcess;
        }
        if (wait > 5000) return nullptr;
        const DWORD error = GetLastError();
        Sleep(wait);
        SetLastError(error);
    }
}

// Starts the program in `folder` with no standard output, for runs that a
// test ends itself; the handle is the process's.
inline HANDLE StartQuietProgram(const std::filesystem::path& folder,
                                const std::filesystem::path& program = PINCHART_PROGRAM) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return StartProcess(program, QuotedWord(program.wstring()), folder, false, DETACHED_PROCESS, startup);
}

// A run that is under way: its process (none where it could not start, with
// the system's error) and the file that its standard output goes to.
struct StartedRun {
    OwnedHandle process;
    std::filesystem::path capture;
    DWORD start_error = 0;
};

// Starts the program in `folder`; several may run at once.
inline StartedRun StartProgram(const std::filesystem::path& folder, const RunOptions& options = {}) {
    static std::atomic<unsigned> runs = 0;
    StartedRun started{OwnedHandle(),
                       std::filesystem::temp_directory_path() /
                           ("pinchart-stdout-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs))};
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const OwnedHandle out(options.out == Stdout::Captured
                              ? CreateFileW(started.capture.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                              : INVALID_HANDLE_VALUE);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out.get();
    startup.hStdError = INVALID_HANDLE_VALUE;
    std::wstring command = QuotedWord(options.program.wstring());
    for (const std::string& argument : options.arguments) {
        command += L" " + QuotedWord(std::filesystem::path(argument).wstring());
    }
    const HANDLE process = StartProcess(options.program, command, folder, true, DETACHED_PROCESS, startup);
    if (process != nullptr) {
        started.process = OwnedHandle(process);
    } else {
        started.start_error = GetLastError();
    }
    return started;
}

// Waits for a started run to end and reads what it wrote; a run that never
// started says so in place of its output.
inline RunResult FinishRun(StartedRun&& started) {
    RunResult result;
    if (started.process.get() == INVALID_HANDLE_VALUE) {
        result.out = "the program did not start: error " + std::to_string(started.start_error);
    } else {
        WaitForSingleObject(started.process.get(), INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(started.process.get(), &code);
        result.exit_status = static_cast<int>(code);
    }
    std::error_code ignored;
    if (std::filesystem::exists(started.capture, ignored)) {
        result.out += ReadFile(started.capture);
        std::filesystem::remove(started.capture, ignored);
    }
    return result;
}

inline RunResult RunProgram(const std::filesystem::path& folder, const RunOptions& options = {}) {
    return FinishRun(StartProgram(folder, options));
}

}  // namespace pinchart::test
