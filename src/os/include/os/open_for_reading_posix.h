#pragma once
// Opening a file for reading on Linux without waiting on a FIFO in its place,
// for the base picture and the face files.

namespace pinchart {

// Opens `path` read-only without blocking, so that a FIFO cannot stall the
// run; but, as any reader does, waits for another process's lease on a
// regular file to be let go (at most the system's lease-break time). Returns
// the descriptor, or -1 with errno set.
int OpenForReading(const char* path);

}  // namespace pinchart
