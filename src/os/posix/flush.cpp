// fsync is the flush that every POSIX system has. A system whose fsync stops
// short of the device (macOS: fcntl F_FULLFSYNC) replaces this piece.

#include <unistd.h>

#include "posix/save_pieces.h"

namespace pinchart {

bool FlushToDevice(int file) noexcept { return ::fsync(file) == 0; }

}  // namespace pinchart
