// What would refuse the rename at the end on Linux, found before anything is
// written, as one table of rules: a file mounted over the chart's name
// cannot be renamed over (a plain overwrite would write into it), an
// immutable folder takes no new name, an append-only one loses none, and in
// a sticky folder another user's file may be replaced only by the owner of
// the file or of the folder, or with CAP_FOWNER.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "posix/save_pieces.h"

namespace pinchart {

namespace {

bool HasCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
    if (::syscall(SYS_capget, &header, data.data()) != 0) return false;
    return ((data[static_cast<std::size_t>(capability / 32)].effective >> (capability % 32)) & 1) != 0;
}

// What the rules look at, found once.
struct Facts {
    bool renames = false;
    bool mount_point = false;  // the existing chart is the root of a mount
    bool immutable = false, append_only = false;  // the folder's flags
    bool others_in_sticky = false;  // another user's chart in another user's sticky folder
};

// The folder's flags as statx reports them (every file system that has them
// does); where it reports none, the rename itself refuses.
void ReadFolderFlags(int folder, Facts& facts) {
    struct statx st {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) != 0) return;
    facts.immutable = (st.stx_attributes_mask & st.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
    facts.append_only = (st.stx_attributes_mask & st.stx_attributes & STATX_ATTR_APPEND) != 0;
}

bool IsMountPoint(int file) {
    struct statx st {};
    return file >= 0 && ::statx(file, "", AT_EMPTY_PATH, 0, &st) == 0 &&
           (st.stx_attributes_mask & st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

struct Rule {
    bool (*refuses)(const Facts&);
    int reason;
};

constexpr Rule kRules[] = {
    {[](const Facts& f) { return f.mount_point; }, EBUSY},
    {[](const Facts& f) { return f.immutable; }, EPERM},
    {[](const Facts& f) { return f.append_only && f.renames; }, EPERM},
    {[](const Facts& f) { return f.others_in_sticky; }, EPERM},
};

}  // namespace

int SystemRefusal(const ChartPlace& place, bool renames) {
    Facts facts;
    facts.renames = renames;
    facts.mount_point = IsMountPoint(place.existing.get());
    ReadFolderFlags(place.folder.get(), facts);
    struct stat folder {};
    if (::fstat(place.folder.get(), &folder) != 0) return errno;
    const uid_t me = ::geteuid();
    const bool replaces = place.old.st_ino != 0;
    facts.others_in_sticky = replaces && (folder.st_mode & S_ISVTX) != 0 && place.old.st_uid != me &&
                             folder.st_uid != me && !HasCapability(CAP_FOWNER);
    for (const Rule& rule : kRules) {
        if (rule.refuses(facts)) return rule.reason;
    }
    return 0;
}

}  // namespace pinchart
