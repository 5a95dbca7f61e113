#pragma once
// Another user, looking at a folder while runs save there: a child process
// as that user opens every entry of the folder for reading, over and over,
// and notes each one it could read a byte of. Needs root.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace pinchart::test {

// Whether `user` (with its own group alone) may read a byte of `file`.
inline bool ReadableBy(uid_t user, const std::filesystem::path& file) {
    const pid_t child = ::fork();
    if (child == 0) {
        char byte = 0;
        const bool read = ::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0 &&
                          [&] {
                              const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                              return fd >= 0 && ::read(fd, &byte, 1) == 1;
                          }();
        ::_exit(read ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Outsider {
public:
    Outsider(uid_t user, const std::filesystem::path& folder) {
        int stop[2], found[2];
        if (::pipe(stop) != 0 || ::pipe(found) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(stop[1]);
            ::close(found[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
            pollfd ended{stop[0], POLLIN, 0};
            while (::poll(&ended, 1, 0) == 0) {
                DIR* dir = ::opendir(folder.c_str());
                for (dirent* entry = dir != nullptr ? ::readdir(dir) : nullptr; entry != nullptr;
                     entry = ::readdir(dir)) {
                    const int fd =
                        ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
                    struct stat st {};
                    char byte = 0;
                    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::read(fd, &byte, 1) == 1) {
                        const std::string line = std::string(entry->d_name) + "\n";
                        if (::write(found[1], line.data(), line.size()) < 0) ::_exit(2);
                    }
                    if (fd >= 0) ::close(fd);
                }
                if (dir != nullptr) ::closedir(dir);
            }
            ::_exit(0);
        }
        ::close(stop[0]);
        ::close(found[1]);
        stop_ = stop[1];
        found_ = found[0];
    }
    Outsider(const Outsider&) = delete;
    Outsider& operator=(const Outsider&) = delete;
    ~Outsider() { Stop(); }

    // Ends the looking; the names of the entries it could read.
    std::set<std::string> Stop() {
        if (child_ <= 0) return names_;
        ::close(stop_);
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(found_, buffer, sizeof buffer)) > 0;) {
            all.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(found_);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
        for (std::size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1) {
            names_.insert(all.substr(at, end - at));
        }
        return names_;
    }

private:
    pid_t child_ = -1;
    int stop_ = -1, found_ = -1;
    std::set<std::string> names_;
};

}  // namespace pinchart::test
