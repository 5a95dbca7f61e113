// Linux opens a folder only to name files in it (O_PATH), which needs no
// more than search permission.

#include <fcntl.h>

#include "posix/save_pieces.h"

namespace pinchart {

int FolderAccess() noexcept { return O_PATH; }

}  // namespace pinchart
