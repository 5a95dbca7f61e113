// Linux starts the device's writing of a written range at once, so that the
// flush at the end has little left to wait for.

#include <fcntl.h>

#include "posix/save_pieces.h"

namespace pinchart {

void StartWriteBack(int file, off_t offset, off_t length) noexcept {
    ::sync_file_range(file, offset, length, SYNC_FILE_RANGE_WRITE);
}

}  // namespace pinchart
