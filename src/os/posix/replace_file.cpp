// The one save of every POSIX system: the chart's name followed as an
// overwrite follows it, the new file made beside the file it leads to (with
// no name where the system has such files, else under a hidden name),
// written, flushed, given what the old chart grants, put in place with one
// rename, and the folder flushed. What a system does its own way is a piece
// of save_pieces.h.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <random>

#include "os/failure_text.h"
#include "os/replace_file.h"
#include "posix/identity_of.h"
#include "posix/save_pieces.h"
#include "replace_steps.h"

namespace pinchart {

namespace fs = std::filesystem;

struct ReplaceTarget {
    fs::path chart;         // the name as given, for failure lines
    ChartPlace place;       // the old file's descriptor closed once read
    bool replaces = false;  // a file of that name existed when checked
    ExtendedAttributes extended;
    AccessListPtr list;
    UniqueFd file;          // the new file
    std::string hidden;     // the name it takes before the rename
    bool named = false;     // the file carries `hidden`
    off_t written = 0, written_back = 0;
};

void ReplaceTargetDeleter::operator()(ReplaceTarget* target) const noexcept { std::default_delete<ReplaceTarget>()(target); }

namespace {

// Leaves room for the prefix and suffix within a name's 255 bytes.
constexpr std::size_t kMaxStemBytes = 200;
// The device writes each piece of this size while the next is written.
constexpr off_t kWriteBackBytes = off_t{8} << 20;

// `.<name>.<24 random hex digits>.tmp`, a name no earlier run could have chosen.
std::string HiddenName(const std::string& chart_name) {
    std::random_device random;  // the system's own source, never a fixed seed
    std::string name = std::string(1, '.').append(chart_name, 0, kMaxStemBytes).append(1, '.');
    for (int word = 0; word < 3; ++word) {
        for (unsigned bits = random(), digit = 0; digit < 8; ++digit, bits >>= 4) name += "0123456789abcdef"[bits & 15];
    }
    return name + ".tmp";
}

// The owner and group of the file of status `old`, or the group alone where
// the process may not give a file away; false where the group cannot be kept.
bool CarryOwnerAndGroup(int to, const struct stat& old) {
    return ::fchown(to, old.st_uid, old.st_gid) == 0 || ::fchown(to, static_cast<uid_t>(-1), old.st_gid) == 0;
}

// The bits for a file whose group is no longer the old one's: that group's
// members were among the others, and get no more than the others had.
std::uint32_t WithGroupAsOthers(std::uint32_t bits) { return (bits & 0707) | ((bits & bits << 3) & 0070); }

}  // namespace

void RefuseAllButRegular(const fs::path& chart, mode_t mode) {
    if (S_ISDIR(mode)) throw CreateError(chart, EISDIR);
    if (!S_ISREG(mode)) throw CreateError(chart, ENXIO);
}

fs::path FolderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

void RenameOverRegular(int folder, const std::string& hidden, const std::string& name, const fs::path& chart) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) RefuseAllButRegular(chart, st.st_mode);
    if (::renameat(folder, hidden.c_str(), folder, name.c_str()) != 0) throw CreateError(chart, errno);
}

ReplaceTargetPtr Resolve(const fs::path& destination, std::optional<FileIdentity> kept) {
    ReplaceTargetPtr t(std::make_unique<ReplaceTarget>().release());
    t->chart = destination;
    t->place = FindChart(destination);
    const int old = t->place.existing.get();
    t->replaces = t->place.existing.valid();
    if (t->replaces && kept && *kept == IdentityOf(t->place.old)) throw CreateError(destination, kIsTheSourceReason);
    if (const int reason = SystemRefusal(t->place, t->replaces); reason != 0) throw CreateError(destination, reason);
    t->hidden = HiddenName(t->place.name);
    if (t->replaces) {
        t->extended = ReadExtendedAttributes(old);
        t->list = ReadAccessList(old);
    }
    // The old file is closed before the new one is opened: a run needs no
    // more descriptors than a plain overwrite and its folder.
    t->place.existing = UniqueFd();
    return t;
}

bool CreateHidden(ReplaceTarget& t) {
    // A new chart lets the umask (or the folder's default list) decide, as
    // for any new file; a replacement grants no more than the old one's owner until carried.
    const mode_t mode = t.replaces ? (t.place.old.st_mode & 0600) : 0666;
    t.file = CreateUnnamed(t.place, mode, t.chart);
    if (t.file.valid()) return false;
    if (const int reason = SystemRefusal(t.place, true); reason != 0) throw CreateError(t.chart, reason);
    t.file = UniqueFd(
        ::openat(t.place.folder.get(), t.hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!t.file.valid()) throw CreateError(t.chart, errno);
    t.named = true;
    return true;
}

void Write(ReplaceTarget& t, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto room = static_cast<std::size_t>(kWriteBackBytes - (t.written - t.written_back));
        const ssize_t n = ::write(t.file.get(), bytes.data(), std::min(bytes.size(), room));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EWriteError();
        bytes = bytes.subspan(static_cast<std::size_t>(n));
        t.written += n;
        if (t.written - t.written_back == kWriteBackBytes) {
            StartWriteBack(t.file.get(), t.written_back, kWriteBackBytes);
            t.written_back = t.written;
        }
    }
}

void Flush(ReplaceTarget& t) {
    if (!FlushToDevice(t.file.get())) throw EWriteError();
}

void Carry(ReplaceTarget& t) {
    if (!t.replaces) return;
    const int to = t.file.get();
    // The owner and group first, so that an access list set afterwards is the new owner's.
    const bool group_kept = CarryOwnerAndGroup(to, t.place.old);
    CarryExtendedAttributes(to, t.extended);
    std::uint32_t bits = t.place.old.st_mode & 0777;
    if (!group_kept) bits = WithGroupAsOthers(bits);
    if (!CarryAccessList(to, *t.list, group_kept)) bits &= 0700;
    // Last, so that the file is widened only once all else is carried; where
    // this fails it keeps the owner's bits it was made with, or fewer.
    ::fchmod(to, static_cast<mode_t>(bits));
}

void Name(ReplaceTarget& t) {
    if (!t.named) {
        // A new chart appears under its name with the complete file, with no step between.
        if (!t.replaces && LinkUnnamed(t.file.get(), t.place, t.place.name, t.chart)) {
            t.file = UniqueFd();
            return;
        }
        if (!LinkUnnamed(t.file.get(), t.place, t.hidden, t.chart)) throw CreateError(t.chart, EEXIST);
        t.named = true;
    }
    // A failing close can be the first report of a write that did not reach the disk.
    if (!t.file.Close()) throw EWriteError();
    PutInPlace(t.place.folder.get(), t.hidden, t.place.name, t.chart);
    t.named = false;
}

void FlushFolder(ReplaceTarget& t) {
    // A folder that the user may search but not read cannot be opened to be flushed.
    const UniqueFd folder(::openat(t.place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() && errno == EACCES) return;
    if (!folder.valid() || !FlushToDevice(folder.get())) throw EWriteError();
}

void Discard(ReplaceTarget& t) noexcept {
    if (t.named) ::unlinkat(t.place.folder.get(), t.hidden.c_str(), 0);
    t.named = false;
    t.file = UniqueFd();  // an unnamed file goes with its descriptor
}

}  // namespace pinchart
