#pragma once
// Runs the built program as a user does: in a folder of its own, with its
// standard output captured, optionally as another user, under a file-size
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

#include "bmp/bmp_writer.h"
#include "support/picture_support.h"
#include "support/scratch_files.h"

namespace pinchart::test {

enum class Stdout { Captured, Closed, BrokenPipe };

struct RunOptions {
    std::optional<uid_t> user;              // run as this user (needs root)
    std::optional<rlim_t> file_size_limit;  // bytes
    Stdout out = Stdout::Captured;
    std::vector<std::pair<std::string, std::string>> environment;  // set for the program only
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

struct RunResult {
    int exit_status = -1;  // -1 when ended by a signal
    int signal = 0;
    std::string out;
};

// A base picture of one colour, as the bytes of its file.
inline std::string PlainBaseFile(std::int32_t height = 520, TColor color = 0x556677) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(PlainPicture(1700, height, color));
    return {bytes.begin(), bytes.end()};
}

// Starts the program in `folder` and returns its process id.
inline pid_t StartProgram(const std::filesystem::path& folder, const RunOptions& options = {},
                          int* pipe_fds = nullptr) {
    const std::filesystem::path capture = folder.parent_path() / ".stdout";
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        if (options.out == Stdout::Captured) {
            const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            close(fd);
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
        execl(options.program.c_str(), "pinchart", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits for a program that StartProgram started and collects what it left.
inline RunResult WaitProgram(pid_t child, const std::filesystem::path& folder, const RunOptions& options = {}) {
    const std::filesystem::path capture = folder.parent_path() / ".stdout";
    int status = 0;
    waitpid(child, &status, 0);
    RunResult result;
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (options.out == Stdout::Captured) result.out = ReadFile(capture);
    std::filesystem::remove(capture);
    return result;
}

inline RunResult RunProgram(const std::filesystem::path& folder, const RunOptions& options = {}) {
    int pipe_fds[2] = {-1, -1};
    if (options.out == Stdout::BrokenPipe && pipe(pipe_fds) != 0) return {};
    const pid_t child = StartProgram(folder, options, pipe_fds);
    if (pipe_fds[0] >= 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
    }
    return WaitProgram(child, folder, options);
}

}  // namespace pinchart::test
