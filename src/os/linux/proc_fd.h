#pragma once
// Reaching an open file again through /proc: its name there, and a second
// open of the very file found, whatever is put at its path meanwhile.

#include <optional>
#include <string>

#include "posix/unique_fd.h"

namespace pinchart {

// The name of descriptor `fd` under /proc.
std::string ProcPath(int fd);

// Opens the regular file at `path` with `flags` as a blocking open does,
// waiting for another process's lease on it to be let go (at most the
// system's lease-break time); but through /proc on the file found first, so
// that nothing put in its place meanwhile (a FIFO) can block the open.
// Nothing when no regular file is at `path`; else the descriptor, or the
// reason it could not be opened (EWOULDBLOCK where /proc cannot open it).
std::optional<OpenedFd> OpenPastLease(const char* path, int flags);

}  // namespace pinchart
