#pragma once
// Which file a picture came from, as the file system names it, so that a
// save can tell that file under any of its names: two names of one file have
// equal identities, two files never do while both exist.

#include <cstdint>

namespace pinchart {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

}  // namespace pinchart
