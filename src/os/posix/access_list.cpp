// Access lists through the POSIX.1e calls, as the system stores them. A list
// that says no more than the permission bits (entries for the owner, the
// group and the others alone) is left to the bits; one that says more is
// copied whole, and where it cannot be, the new file is left to its owner.
// macOS's lists are of another kind (ACL_TYPE_EXTENDED): it replaces this piece.

#include <sys/acl.h>

#include <cerrno>

#include "posix/save_pieces.h"

namespace pinchart {

struct AccessList {
    acl_t acl = nullptr;       // none where it could not be read
    bool unsupported = false;  // the file system keeps no lists: the bits say it all
    ~AccessList() {
        if (acl != nullptr) acl_free(acl);
    }
};

void AccessListDeleter::operator()(AccessList* list) const noexcept { std::default_delete<AccessList>()(list); }

namespace {

bool Unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

bool SaysNoMoreThanTheBits(acl_t acl) {
    acl_entry_t entry = nullptr;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag = ACL_UNDEFINED_TAG;
        if (acl_get_tag_type(entry, &tag) != 0 || (tag != ACL_USER_OBJ && tag != ACL_GROUP_OBJ && tag != ACL_OTHER)) {
            return false;
        }
    }
    return true;
}

// Whether the file has no list beyond its bits (one that the folder's
// default list gave it would).
bool HasBitsAlone(int file) {
    AccessList now;
    now.acl = acl_get_fd(file);
    return now.acl != nullptr ? SaysNoMoreThanTheBits(now.acl) : Unsupported(errno);
}

}  // namespace

AccessListPtr ReadAccessList(int from) {
    AccessListPtr list(std::make_unique<AccessList>().release());
    list->acl = acl_get_fd(from);
    list->unsupported = list->acl == nullptr && Unsupported(errno);
    return list;
}

bool CarryAccessList(int to, const AccessList& old, bool group_kept) noexcept {
    const bool plain = old.unsupported || (old.acl != nullptr && SaysNoMoreThanTheBits(old.acl));
    if (plain && HasBitsAlone(to)) return true;
    // The list's entry for the owning group would now name another group.
    return old.acl != nullptr && group_kept && acl_set_fd(to, old.acl) == 0;
}

}  // namespace pinchart
