#pragma once
// Which file a picture came from, as the file system names it (on Linux the
// device and inode, on Windows the volume serial number and file index), so
// that a save can tell that file under any of its names.

#include <cstdint>

namespace pinchart {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace pinchart
