// A folder opened only to name files in it needs no more than search
// permission, where the system can open it so (O_SEARCH).

#include <fcntl.h>

#include "posix/save_pieces.h"

namespace pinchart {

namespace {

#ifdef O_SEARCH
constexpr int kFolderAccess = O_SEARCH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

}  // namespace

int FolderAccess() noexcept { return kFolderAccess; }

}  // namespace pinchart
