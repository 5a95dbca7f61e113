#include "proc_fd.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace pinchart {

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

std::optional<UniqueFd> OpenPastLease(const char* path, int flags) {
    UniqueFd found(::open(path, O_PATH | O_CLOEXEC));
    struct stat st {};
    if (!found.valid() || ::fstat(found.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const std::string reopened = ProcPath(found.get());
    int fd = -1;
    do {
        fd = ::open(reopened.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    const int error = fd < 0 && errno == ENOENT ? EWOULDBLOCK : errno;
    found.Close();  // before errno is set, so that it stays
    errno = error;
    return UniqueFd(fd);
}

}  // namespace pinchart
