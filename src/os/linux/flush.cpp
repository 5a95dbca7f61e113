// Linux flushes the data and only what is needed to read it back; for a
// folder, its entries.

#include <unistd.h>

#include "posix/save_pieces.h"

namespace pinchart {

bool FlushToDevice(int file) noexcept { return ::fdatasync(file) == 0; }

}  // namespace pinchart
