#pragma once
// A file descriptor closed when it goes, for the system layer on POSIX systems.

#include <unistd.h>

#include "unique_resource.h"

namespace pinchart {

struct FdTraits {
    using Type = int;
    static int None() { return -1; }
    static bool Valid(int fd) { return fd >= 0; }
    static bool Close(int fd) { return ::close(fd) == 0; }
};

using UniqueFd = UniqueResource<FdTraits>;

// A descriptor just opened, or the system's reason why none could be.
struct OpenedFd {
    UniqueFd fd;
    int error = 0;
};

}  // namespace pinchart
