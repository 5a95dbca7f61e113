#pragma once
// What a replacement file takes over from the file it replaces, so that the
// new file grants no one more than the old one did. Read from the old file
// before the new one is made, so that no more than one of them is open.

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pinchart {

struct CarriedAttributes {
    struct stat old {};
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> extended;  // access lists aside
    std::vector<std::uint8_t> access_list;  // system.posix_acl_access as stored; empty for none
};

// The attributes of `from`, whose status is `old`, as far as they can be read.
CarriedAttributes ReadCarriedAttributes(int from, const struct stat& old);

// Gives `to` the owner, group, permission bits, extended attributes and access
// list read before, each where the process may set it. Where the access list
// or the group cannot be kept, the permission bits are narrowed instead.
// Never fails: what cannot be carried is left narrower.
void ApplyCarriedAttributes(int to, const CarriedAttributes& attributes);

}  // namespace pinchart
