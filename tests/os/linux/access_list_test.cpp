// The permission bits that stand in for an access list that cannot be kept:
// no user may gain through them what the list did not grant.

#include "os/access_list_posix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_attributes.h"

namespace pinchart {
namespace {

using test::AccessListBytes;
using E = test::AclEntry;
constexpr auto kOwner = test::kAclOwner, kUser = test::kAclUser, kGroupObj = test::kAclGroupObj,
               kGroup = test::kAclGroup, kMask = test::kAclMask, kOther = test::kAclOther;

std::vector<std::uint8_t> List(const std::vector<E>& entries, std::uint32_t version = 2) {
    return AccessListBytes(entries, version);
}

TEST(AccessList, BitsGrantNoOneMoreThanTheList) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> list;
        std::uint32_t mode;  // as the file shows it: the group's bits are the mask
        std::uint32_t bits;
    };
    const std::vector<Case> cases{
        {"the three plain entries are the mode", List({{kOwner, 6}, {kGroupObj, 4}, {kOther, 4}}), 0644, 0644},
        // chmod 600 then u:nobody:r: the mask r shows as the group's bits.
        {"a named user does not lend the mask to the owning group",
         List({{kOwner, 6}, {kUser, 4, 65534}, {kGroupObj, 0}, {kMask, 4}, {kOther, 0}}), 0640, 0600},
        {"the group gets its entry through the mask",
         List({{kOwner, 6}, {kGroupObj, 6}, {kMask, 4}, {kOther, 0}}), 0640, 0640},
        // A named user in the owning group had only its own entry.
        {"a named user with less than the group narrows the group",
         List({{kOwner, 7}, {kUser, 4, 1000}, {kGroupObj, 6}, {kMask, 6}, {kOther, 0}}), 0760, 0740},
        {"a named user with less than the others narrows the others",
         List({{kOwner, 6}, {kUser, 0, 1000}, {kGroupObj, 4}, {kMask, 4}, {kOther, 4}}), 0644, 0600},
        {"a named group with less than the others narrows the others",
         List({{kOwner, 6}, {kGroupObj, 4}, {kGroup, 0, 100}, {kMask, 4}, {kOther, 4}}), 0644, 0640},
        {"named entries count only through the mask",
         List({{kOwner, 6}, {kUser, 6, 1000}, {kGroupObj, 6}, {kMask, 4}, {kOther, 6}}), 0646, 0644},
        {"an unknown version keeps only the owner's bits", List({{kOwner, 6}, {kGroupObj, 4}, {kOther, 4}}, 1), 0644,
         0600},
        {"a cut entry keeps only the owner's bits", {2, 0, 0, 0, 1, 0, 6}, 0644, 0600},
        {"an unknown tag keeps only the owner's bits",
         List({{kOwner, 6}, {kGroupObj, 4}, {0x40, 4}, {kOther, 4}}), 0644, 0600},
        {"a list without an others entry keeps only the owner's bits", List({{kOwner, 6}, {kGroupObj, 4}}), 0644,
         0600},
        {"no bytes keep only the owner's bits", {}, 0755, 0700},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BitsGrantingNoMore(c.list, c.mode), c.bits) << c.name;
    }
}

}  // namespace
}  // namespace pinchart
