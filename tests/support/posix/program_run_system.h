#pragma once
// Runs on Linux: fork and exec, optionally as another user, under a file-size
// limit or with variables added to its environment.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace pinchart::test {

// The user that the runs as another user take.
inline constexpr uid_t kNobody = 65534;

enum class Stdout { Captured, Closed, BrokenPipe };

struct RunOptions {
    std::optional<uid_t> user;              // run as this user (needs root)
    std::optional<rlim_t> file_size_limit;  // bytes
    Stdout out = Stdout::Captured;
    std::vector<std::pair<std::string, std::string>> environment;  // set for the program only
    std::vector<std::string> arguments;                             // after the program's name
    std::filesystem::path program = PINCHART_PROGRAM;
};

// A copy of the program in a folder that every user can reach, for runs as
// another user: the build tree may lie under a home that only its owner may
// enter. The program needs nothing else of the build tree.
class ReachableProgram {
public:
    ReachableProgram() {
        std::filesystem::copy_file(PINCHART_PROGRAM, path_);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                std::filesystem::perms::group_exec |
                                                std::filesystem::perms::others_read |
                                                std::filesystem::perms::others_exec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    ScratchDir folder_;
    std::filesystem::path path_ = folder_ / "pinchart";
};

struct StartedProgram {
    pid_t pid = -1;
    std::filesystem::path capture;  // its standard output, when captured
};

// Starts the program in `folder`. A captured standard output goes to a file
// of its own under the system's temporary folder, never beside the charts.
inline StartedProgram StartProgram(const std::filesystem::path& folder, const RunOptions& options = {},
                                   int* pipe_fds = nullptr) {
    StartedProgram started;
    int capture_fd = -1;
    if (options.out == Stdout::Captured) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pinchart-stdout-XXXXXX").string();
        capture_fd = mkstemp(pattern.data());
        if (capture_fd < 0) return started;
        started.capture = pattern;
    }
    started.pid = fork();
    if (started.pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (options.out == Stdout::Captured) {
            dup2(capture_fd, STDOUT_FILENO);
            close(capture_fd);
        } else if (options.out == Stdout::Closed) {
            close(STDOUT_FILENO);
        } else {
            close(pipe_fds[0]);
            dup2(pipe_fds[1], STDOUT_FILENO);
        }
        if (options.file_size_limit) {
            const rlimit limit{*options.file_size_limit, *options.file_size_limit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // The program starts as from a shell: no signal ignored or held back.
        for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (options.user && (setgid(*options.user) != 0 || setuid(*options.user) != 0)) _exit(126);
        for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("pinchart")};
        for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(options.program.c_str(), argv.data());
        _exit(127);
    }
    if (capture_fd >= 0) close(capture_fd);
    return started;
}

// Waits for a program that StartProgram started and collects its output.
inline RunResult WaitProgram(const StartedProgram& started) {
    RunResult result;
    if (started.pid < 0) return result;
    int status = 0;
    waitpid(started.pid, &status, 0);
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (!started.capture.empty()) {
        result.out = ReadFile(started.capture);
        std::filesystem::remove(started.capture);
    }
    return result;
}

inline RunResult RunProgram(const std::filesystem::path& folder, const RunOptions& options = {}) {
    int pipe_fds[2] = {-1, -1};
    if (options.out == Stdout::BrokenPipe && pipe(pipe_fds) != 0) return {};
    const StartedProgram started = StartProgram(folder, options, pipe_fds);
    if (pipe_fds[0] >= 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
    }
    return WaitProgram(started);
}

}  // namespace pinchart::test
