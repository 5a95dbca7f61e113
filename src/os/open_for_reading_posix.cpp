// A regular file that another process holds a lease on refuses an open
// without blocking while the lease is broken. It is then opened again, this
// time waiting, through /proc on the file found, so that nothing put in its
// place meanwhile (a FIFO) can block the open. Without /proc the refusal
// stands.

#include "os/open_for_reading_posix.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "unique_fd.h"

namespace pinchart {

int OpenForReading(const char* path) {
    constexpr int kFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC;
    const int fd = ::open(path, kFlags | O_NONBLOCK);
    if (fd >= 0 || errno != EWOULDBLOCK) return fd;
    UniqueFd found(::open(path, O_PATH | O_CLOEXEC));
    struct stat st {};
    if (!found.valid() || ::fstat(found.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        errno = EWOULDBLOCK;
        return -1;
    }
    const std::string reopened = "/proc/self/fd/" + std::to_string(found.get());
    int waited = -1;
    do {
        waited = ::open(reopened.c_str(), kFlags);
    } while (waited < 0 && errno == EINTR);
    const int error = waited < 0 && errno == ENOENT ? EWOULDBLOCK : errno;
    found.Close();  // before errno is set, so that it stays
    errno = error;
    return waited;
}

}  // namespace pinchart
