// Plain POSIX has no call that starts the device's writing without waiting:
// the flush at the end does it all.

#include "posix/save_pieces.h"

namespace pinchart {

void StartWriteBack(int, off_t, off_t) noexcept {}

}  // namespace pinchart
