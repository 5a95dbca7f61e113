// A plain open that does not block: a FIFO in the file's place gives a
// descriptor at once, which the caller refuses as no regular file.

#include "posix/open_for_reading.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

namespace pinchart {

OpenedFd OpenForReading(const char* path) {
    UniqueFd fd(::open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    const int error = fd.valid() ? 0 : errno;
    return {std::move(fd), error};
}

}  // namespace pinchart
