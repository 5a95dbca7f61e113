#pragma once
// Opening a file for reading on Linux without waiting on a FIFO in its place,
// for the base picture and the face files.

#include "unique_fd.h"

namespace pinchart {

// Opens `path` read-only without blocking, so that a FIFO cannot stall the
// run; but, as any reader does, waits for another process's lease on a
// regular file to be let go (at most the system's lease-break time). An
// invalid descriptor, with errno set, when it cannot be opened.
UniqueFd OpenForReading(const char* path);

}  // namespace pinchart
