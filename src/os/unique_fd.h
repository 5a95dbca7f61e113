#pragma once
// A file descriptor closed when it goes, for the POSIX files of the system
// layer; no header outside that layer sees one.

#include <unistd.h>

#include <utility>

namespace pinchart {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and returns close's result, for callers that must see it.
    int Close() { return fd_ < 0 ? 0 : ::close(std::exchange(fd_, -1)); }
    // Hands the descriptor to an owner of another kind.
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

}  // namespace pinchart
