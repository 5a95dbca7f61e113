// A regular file that another process holds a lease on refuses an open
// without blocking while the lease is broken; it is then opened again, this
// time waiting (see OpenPastLease). Without /proc the refusal stands.

#include "open_for_reading.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "proc_fd.h"

namespace pinchart {

UniqueFd OpenForReading(const char* path) {
    constexpr int kFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC;
    UniqueFd fd(::open(path, kFlags | O_NONBLOCK));
    if (fd.valid() || errno != EWOULDBLOCK) return fd;
    auto waited = OpenPastLease(path, kFlags);
    if (!waited) {
        errno = EWOULDBLOCK;
        return UniqueFd();
    }
    return std::move(*waited);
}

}  // namespace pinchart
