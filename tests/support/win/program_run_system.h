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

// Starts the program in `folder` with no standard output, for runs that a
// test ends itself; the handle is the process's.
inline HANDLE StartQuietProgram(const std::filesystem::path& folder,
                                const std::filesystem::path& program = PINCHART_PROGRAM) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring command = QuotedWord(program.wstring());
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        folder.c_str(), &startup, &process)) {
        return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

// A run that is under way: its process (none where it could not start) and
// the file that its standard output goes to.
struct StartedRun {
    OwnedHandle process;
    std::filesystem::path capture;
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
    PROCESS_INFORMATION process{};
    if (CreateProcessW(options.program.c_str(), command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                       folder.c_str(), &startup, &process)) {
        CloseHandle(process.hThread);
        started.process = OwnedHandle(process.hProcess);
    }
    return started;
}

// Waits for a started run to end and reads what it wrote.
inline RunResult FinishRun(StartedRun&& started) {
    RunResult result;
    if (started.process.get() != INVALID_HANDLE_VALUE) {
        WaitForSingleObject(started.process.get(), INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(started.process.get(), &code);
        result.exit_status = static_cast<int>(code);
    }
    std::error_code ignored;
    if (std::filesystem::exists(started.capture, ignored)) {
        result.out = ReadFile(started.capture);
        std::filesystem::remove(started.capture, ignored);
    }
    return result;
}

inline RunResult RunProgram(const std::filesystem::path& folder, const RunOptions& options = {}) {
    return FinishRun(StartProgram(folder, options));
}

}  // namespace pinchart::test
