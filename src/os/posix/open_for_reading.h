#pragma once
// Opening a file for reading without waiting on a FIFO in its place, for the
// base picture and the face files.

#include "posix/unique_fd.h"

namespace pinchart {

// Opens `path` read-only without blocking, so that a FIFO cannot stall the
// run; where the system has leases, waits as any reader does for another
// process's lease on a regular file to be let go (at most the system's
// lease-break time). The descriptor, or the reason it could not be opened.
OpenedFd OpenForReading(const char* path);

}  // namespace pinchart
