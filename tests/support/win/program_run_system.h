#pragma once
// Runs on Windows: CreateProcessW in the run's folder, without a console,
// with standard output redirected to a file of its own under the system's
// temporary folder.

#include <windows.h>

#include <filesystem>
#include <string>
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
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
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

inline RunResult RunProgram(const std::filesystem::path& folder, const RunOptions& options = {}) {
    RunResult result;
    static unsigned runs = 0;
    const std::filesystem::path capture =
        std::filesystem::temp_directory_path() /
        ("pinchart-stdout-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++runs));
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    {
        const OwnedHandle out(options.out == Stdout::Captured
                                  ? CreateFileW(capture.c_str(), GENERIC_WRITE,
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
        if (!CreateProcessW(options.program.c_str(), command.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS,
                            nullptr, folder.c_str(), &startup, &process)) {
            return result;
        }
        const OwnedHandle thread(process.hThread);
        const OwnedHandle running(process.hProcess);
        WaitForSingleObject(running.get(), INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(running.get(), &code);
        result.exit_status = static_cast<int>(code);
    }
    if (options.out == Stdout::Captured) {
        result.out = ReadFile(capture);
        std::error_code ignored;
        std::filesystem::remove(capture, ignored);
    }
    return result;
}

}  // namespace pinchart::test
