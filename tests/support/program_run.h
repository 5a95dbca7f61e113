#pragma once
// Runs the built program as a user does: in a folder of its own, with its
// standard output captured, optionally as another user, under a file-size
// limit or with variables added to its environment.

#include <fcntl.h>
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
    std::vector<std::string> arguments;                             // after the program's name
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

inline RunResult RunProgram(const std::filesystem::path& folder, const RunOptions& options = {}) {
    const std::filesystem::path capture = folder.parent_path() / ".stdout";
    int pipe_fds[2] = {-1, -1};
    if (options.out == Stdout::BrokenPipe && pipe(pipe_fds) != 0) return {};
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
        if (options.user && (setgid(*options.user) != 0 || setuid(*options.user) != 0)) _exit(126);
        for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>("pinchart")};
        for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(PINCHART_PROGRAM, argv.data());
        _exit(127);
    }
    if (pipe_fds[0] >= 0) {
        close(pipe_fds[0]);
        close(pipe_fds[1]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunResult result;
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (options.out == Stdout::Captured) result.out = ReadFile(capture);
    std::filesystem::remove(capture);
    return result;
}

}  // namespace pinchart::test
