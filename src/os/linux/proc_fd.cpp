/*
 * Pins a regular file with an O_PATH descriptor, then opens it through its /proc name with the
 * caller's flags, trying again after EINTR.
 */
#include "proc_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

namespace pinchart {

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::optional<OpenedFd> OpenPastLease(const char* path, int flags) {
    // O_PATH leaves the file itself unopened, so no lease is broken or waited for here.
    const UniqueFd found(::open(path, O_PATH | O_CLOEXEC));
    struct stat st {};
    if (!found.valid() || ::fstat(found.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::string reopened = ProcPath(found.get());
    for (;;) {
        UniqueFd fd(::open(reopened.c_str(), flags));
        if (fd.valid()) return OpenedFd{std::move(fd), 0};
        if (errno != EINTR) return OpenedFd{UniqueFd(), errno == ENOENT ? EWOULDBLOCK : errno};
    }
}

}  // namespace pinchart
