#pragma once
// What a replacement file takes over from the file it replaces, so that the
// new file grants no one more than the old one did. Read from the old file
// before the new one is made, so that no more than one of them is open.

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pinchart {

struct CarriedAttributes {
    struct stat old {};
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> extended;  // access lists aside
    // system.posix_acl_access as stored, empty for none; nothing where it could not be read
    std::optional<std::vector<std::uint8_t>> access_list;
};

// The attributes of `from`, whose status is `old`, as far as they can be read.
CarriedAttributes ReadCarriedAttributes(int from, const struct stat& old);

// Gives `to` the owner, group, permission bits, extended attributes and access
// list read before, each where the process may set it, the permission bits
// last. Where the access list or the group cannot be kept, the bits are
// narrowed instead. Never fails: `to`, made with no more than the old file's
// owner bits, is left narrower where something cannot be carried.
void ApplyCarriedAttributes(int to, const CarriedAttributes& attributes);

}  // namespace pinchart
