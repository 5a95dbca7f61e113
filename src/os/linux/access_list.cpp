// Reads the stored form of an access list: a 32-bit version (2), then 8-byte
// entries of a 16-bit tag, 16-bit permissions and a 32-bit user or group id,
// all little-endian.

#include "os/access_list_posix.h"

namespace pinchart {

namespace {

constexpr std::uint32_t kVersion = 2;
constexpr std::size_t kEntryBytes = 8;

enum Tag : std::uint16_t {
    kUserObj = 0x01,
    kUser = 0x02,
    kGroupObj = 0x04,
    kGroup = 0x08,
    kMask = 0x10,
    kOther = 0x20,
};

std::uint32_t Le(std::span<const std::uint8_t> bytes) {
    std::uint32_t v = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) v = v << 8 | bytes[i];
    return v;
}

}  // namespace

std::uint32_t BitsGrantingNoMore(std::span<const std::uint8_t> access_list, std::uint32_t mode) {
    const std::uint32_t owner_only = mode & 0700;
    if (access_list.size() < 4 || (access_list.size() - 4) % kEntryBytes != 0 ||
        Le(access_list.first(4)) != kVersion) {
        return owner_only;
    }
    std::uint32_t owner = 0, group = 0, other = 0, mask = 7, named_users = 7, named_groups = 7;
    bool has_owner = false, has_group = false, has_other = false, has_users = false, has_groups = false;
    for (std::size_t at = 4; at < access_list.size(); at += kEntryBytes) {
        const auto entry = access_list.subspan(at, kEntryBytes);
        const std::uint32_t perms = Le(entry.subspan(2, 2)) & 7;
        switch (Le(entry.first(2))) {
            case kUserObj: owner = perms; has_owner = true; break;
            case kUser: named_users &= perms; has_users = true; break;
            case kGroupObj: group = perms; has_group = true; break;
            case kGroup: named_groups &= perms; has_groups = true; break;
            case kMask: mask = perms; break;
            case kOther: other = perms; has_other = true; break;
            default: return owner_only;
        }
    }
    if (!has_owner || !has_group || !has_other) return owner_only;
    // A named entry grants its bits only through the mask.
    const std::uint32_t users = has_users ? named_users & mask : 7, groups = has_groups ? named_groups & mask : 7;
    const std::uint32_t group_bits = group & mask & users;
    const std::uint32_t other_bits = other & users & groups;
    return owner << 6 | group_bits << 3 | other_bits;
}

}  // namespace pinchart
