#pragma once
// Another process that holds a lease on a file and lets it go when the kernel
// asks (SIGIO), as a file server does for a file that a client has open.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace pinchart::test {

// The holder's leased descriptor, for its signal handler.
inline int leased_fd = -1;

class LeaseHolder {
public:
    // `type` is F_RDLCK (a reader's lease: writers wait) or F_WRLCK (every open waits).
    LeaseHolder(const std::filesystem::path& file, int type) {
        int ready[2];
        if (::pipe(ready) != 0) {
            why_not_ = "no pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::signal(SIGIO, [](int) { ::_exit(::fcntl(leased_fd, F_SETLEASE, F_UNLCK) == 0 ? 0 : 2); });
            ::alarm(20);  // a holder that is never asked goes in the end
            leased_fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            const char held = leased_fd >= 0 && ::fcntl(leased_fd, F_SETLEASE, type) == 0 ? 'y' : 'n';
            if (::write(ready[1], &held, 1) != 1 || held != 'y') ::_exit(3);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char held = 'n';
        if (pid_ < 0 || ::read(ready[0], &held, 1) != 1 || held != 'y') why_not_ = "no lease can be taken on " + file.string();
        ::close(ready[0]);
    }
    ~LeaseHolder() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    LeaseHolder(const LeaseHolder&) = delete;
    LeaseHolder& operator=(const LeaseHolder&) = delete;

    // Empty when the lease is held; otherwise why it is not.
    const std::string& WhyNot() const { return why_not_; }

    // Waits for the holder to end: true when the kernel asked it to let go and it did.
    bool LetGoWhenAsked() {
        int status = 0;
        const bool ended = pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_;
        pid_ = -1;
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    std::string why_not_;
};

}  // namespace pinchart::test
