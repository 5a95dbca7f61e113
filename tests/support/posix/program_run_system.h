#pragma once
// Runs on any POSIX system: fork and exec, optionally as another user, under a
// file-size limit or other resource limits, with signals ignored or with
// variables added to its environment.

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    std::vector<std::pair<int, rlim_t>> limits;  // further resource limits, soft and hard
    Stdout out = Stdout::Captured;
    std::vector<std::pair<std::string, std::string>> environment;  // set for the program only
    std::vector<std::string> arguments;                             // after the program's name
    std::filesystem::path program = PINCHART_PROGRAM;
    std::vector<int> ignored_signals;  // ignored from the start, as a parent may leave them
};

// The terminating signals that only some systems have, and their real-time
// signals, where they have them.
inline const std::vector<int> kSystemSignals{
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
#ifdef SIGRTMIN
inline int FirstRealTimeSignal() { return SIGRTMIN; }
inline int LastRealTimeSignal() { return SIGRTMAX; }
#else
inline int FirstRealTimeSignal() { return 1; }
inline int LastRealTimeSignal() { return 0; }
#endif

// Every signal whose default action ends the process but the faults and
// SIGKILL: those a run holds back while a chart takes its name.
inline std::vector<int> TerminatingSignals() {
    std::vector<int> signals{SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                             SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO};
    signals.insert(signals.end(), kSystemSignals.begin(), kSystemSignals.end());
    for (int sig = FirstRealTimeSignal(); sig <= LastRealTimeSignal(); ++sig) signals.push_back(sig);
    return signals;
}

// Closes every descriptor from `first` on, up to the process's limit (at
// most 65536: a limit far above what the test process opens would cost
// time for nothing).
inline void CloseDescriptorsFrom(int first) {
    rlimit limit{};
    const rlim_t top = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? std::min<rlim_t>(limit.rlim_cur, 65536) : 1024;
    for (int fd = first; static_cast<rlim_t>(fd) < top; ++fd) close(fd);
}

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
        // The program starts as from a shell: no signal ignored or held back,
        // unless the test asks; a signal that dumps core leaves no core file.
        for (const int sig : TerminatingSignals()) signal(sig, SIG_DFL);
        for (const int sig : options.ignored_signals) signal(sig, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        // The other user has only its own group: root's supplementary groups go too.
        if (options.user &&
            (setgroups(0, nullptr) != 0 || setgid(*options.user) != 0 || setuid(*options.user) != 0)) {
            _exit(126);
        }
        for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        // Only the standard streams go over, so that a descriptor limit means the same in every run.
        CloseDescriptorsFrom(3);
        std::vector<char*> argv{const_cast<char*>("pinchart")};
        for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // Last, so that nothing here runs short under them.
        for (const auto& [resource, value] : options.limits) {
            const rlimit limit{value, value};
            setrlimit(static_cast<decltype(RLIMIT_NOFILE)>(resource), &limit);
        }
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
