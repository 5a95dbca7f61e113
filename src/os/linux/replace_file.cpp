// Replacing a file on Linux: the name resolved by the kernel as an overwrite
// resolves it, with the refusals of the rename found first; the new file
// unnamed (O_TMPFILE) until it is complete, or named and hidden where the
// file system has no unnamed files; the old file's attributes carried over.

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "carried_attributes.h"
#include "os/failure_text.h"
#include "os/replace_file.h"
#include "posix/hidden_file.h"
#include "posix/identity_of.h"
#include "proc_fd.h"
#include "replace_destination.h"
#include "replace_steps.h"

namespace pinchart {

namespace fs = std::filesystem;

struct ReplaceTarget {
    fs::path chart;           // the name as given, for failure lines
    ReplaceDestination where;  // the folder and name; the old file's status, its descriptor closed
    bool replaces = false;    // a file of that name existed when checked
    CarriedAttributes carried;
    HiddenFile hidden;        // the new file, and the name it takes before the rename
};

void ReplaceTargetDeleter::operator()(ReplaceTarget* target) const noexcept { std::default_delete<ReplaceTarget>()(target); }

namespace {

bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool HasCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
    if (::syscall(SYS_capget, &header, data.data()) != 0) return false;
    return ((data[static_cast<std::size_t>(capability / 32)].effective >> (capability % 32)) & 1) != 0;
}

// The folder's immutable and append-only flags, as far as the file system tells.
struct FolderFlags {
    bool immutable = false;
    bool append_only = false;
};

FolderFlags FlagsOf(int folder) {
    struct statx st {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &st) == 0 &&
        (st.stx_attributes_mask & (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) ==
            (STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND)) {
        return {(st.stx_attributes & STATX_ATTR_IMMUTABLE) != 0, (st.stx_attributes & STATX_ATTR_APPEND) != 0};
    }
    // A file system that does not report them may still answer the ioctl.
    const UniqueFd opened(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    int flags = 0;
    if (!opened.valid() || ::ioctl(opened.get(), FS_IOC_GETFLAGS, &flags) != 0) return {};
    return {(flags & FS_IMMUTABLE_FL) != 0, (flags & FS_APPEND_FL) != 0};
}

// What would refuse the rename at the end, found before anything is written:
// an immutable folder takes no new name, an append-only one loses none, and
// in a sticky folder another user's file may be replaced only by the owner
// of the file or of the folder, or with CAP_FOWNER.
void RefuseWhatTheRenameWould(const ReplaceTarget& t, bool renames) {
    const FolderFlags flags = FlagsOf(t.where.folder.get());
    if (flags.immutable || (renames && flags.append_only)) throw CreateError(t.chart, EPERM);
    if (!t.replaces) return;
    struct stat st {};
    if (::fstat(t.where.folder.get(), &st) != 0) throw CreateError(t.chart, errno);
    const uid_t me = ::geteuid();
    if ((st.st_mode & S_ISVTX) != 0 && t.where.old.st_uid != me && st.st_uid != me && !HasCapability(CAP_FOWNER)) {
        throw CreateError(t.chart, EPERM);
    }
}

// A file mounted over the chart's name: a plain overwrite would write into
// it, but no rename may replace it ("Device or resource busy").
bool IsMountPoint(int file) {
    struct statx st {};
    return ::statx(file, "", AT_EMPTY_PATH, 0, &st) == 0 && (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Links the unnamed file to `name`; false where a file has that name already.
bool LinkAs(ReplaceTarget& t, const std::string& name) {
    if (::linkat(AT_FDCWD, ProcPath(t.hidden.file.get()).c_str(), t.where.folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
        return true;
    }
    if (errno != EEXIST) throw CreateError(t.chart, errno);
    return false;
}

}  // namespace

ReplaceTargetPtr Resolve(const fs::path& destination, std::optional<FileIdentity> kept) {
    ReplaceTargetPtr t(std::make_unique<ReplaceTarget>().release());
    t->chart = destination;
    t->where = ResolveDestination(destination);
    ReplaceDestination& where = t->where;
    t->replaces = where.existing.valid();
    if (t->replaces && kept && *kept == IdentityOf(where.old)) throw CreateError(t->chart, kIsTheSourceReason);
    if (t->replaces && IsMountPoint(where.existing.get())) throw CreateError(t->chart, EBUSY);
    RefuseWhatTheRenameWould(*t, t->replaces);
    t->hidden = HiddenFile(where.name);
    // The old file is closed before the new one is opened: a run needs no
    // more descriptors than a plain overwrite and its folder.
    if (t->replaces) t->carried = ReadCarriedAttributes(where.existing.get(), where.old);
    where.existing = UniqueFd();
    return t;
}

bool CreateHidden(ReplaceTarget& t) {
    // A new chart lets the umask (or the folder's default list) decide, as
    // for any new file; a replacement grants no more than the old one until carried.
    const mode_t mode = t.replaces ? (t.where.old.st_mode & 0600) : 0666;
    UniqueFd& file = t.hidden.file;
    file = UniqueFd(::openat(t.where.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!file.valid() && !LacksUnnamedFiles(errno)) throw CreateError(t.chart, errno);
    // Linking an unnamed file into place goes through /proc.
    if (file.valid() && ::access(ProcPath(file.get()).c_str(), F_OK) == 0) return false;
    RefuseWhatTheRenameWould(t, true);
    CreateNamed(t.hidden, t.chart, t.where.folder.get(), mode);
    return true;
}

void Write(ReplaceTarget& t, std::span<const std::uint8_t> bytes) { WriteAll(t.hidden.file.get(), bytes); }

void Flush(ReplaceTarget& t) { FlushData(t.hidden.file.get()); }

void Carry(ReplaceTarget& t) {
    if (t.replaces) ApplyCarriedAttributes(t.hidden.file.get(), t.carried);
}

void Name(ReplaceTarget& t) {
    if (!t.hidden.named) {
        // A new chart appears under its name with the complete file, with no step between.
        if (!t.replaces && LinkAs(t, t.where.name)) return;
        if (!LinkAs(t, t.hidden.name)) throw CreateError(t.chart, EEXIST);
        t.hidden.named = true;
    }
    RenameOver(t.hidden, t.chart, t.where.folder.get(), t.where.name);
}

void Discard(ReplaceTarget& t) noexcept { Discard(t.hidden, t.where.folder.get()); }

}  // namespace pinchart
