// A regular file that another process holds a lease on refuses an open
// without blocking while the lease is broken; it is then opened again, this
// time waiting (see OpenPastLease). Without /proc the refusal stands.

#include "posix/open_for_reading.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "proc_fd.h"

namespace pinchart {

OpenedFd OpenForReading(const char* path) {
    constexpr int kFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC;
    UniqueFd fd(::open(path, kFlags | O_NONBLOCK));
    if (fd.valid()) return {std::move(fd), 0};
    if (errno != EWOULDBLOCK) return {UniqueFd(), errno};
    auto waited = OpenPastLease(path, kFlags);
    if (!waited) return {UniqueFd(), EWOULDBLOCK};
    return std::move(*waited);
}

}  // namespace pinchart
