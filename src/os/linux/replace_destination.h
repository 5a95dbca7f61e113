#pragma once
// Where a replacement file goes, found by the kernel as a plain overwrite
// would find it (symbolic links followed under fs.protected_symlinks and the
// rest), then the folder and name that hold it, checked to hold it still.

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "posix/unique_fd.h"

namespace pinchart {

struct ReplaceDestination {
    UniqueFd folder;    // opened O_PATH, the folder that takes the new file
    std::string name;   // the file's name in that folder
    UniqueFd existing;  // the file there, open for writing; none for a new file
    struct stat old {};  // the existing file's status
};

// Throws EFCreateError naming `chart` with the reason a plain overwrite
// would give (a folder or other non-regular file in its place refused as
// "Is a directory" or "No such device or address", without opening it).
ReplaceDestination ResolveDestination(const std::filesystem::path& chart);

}  // namespace pinchart
