// Replacing a file on Linux: an unnamed file linked into place and swapped
// with an existing one, or a named hidden one where the file system has no
// unnamed files; the name resolved and the old file's attributes carried as a
// plain overwrite would have them.

#include "os/replace_file.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <utility>

#include "os/failure_text.h"
#include "carried_attributes.h"
#include "os/termination_signals.h"
#include "proc_fd.h"
#include "removal_on_signal.h"
#include "replace_destination.h"
#include "posix/unique_fd.h"
#include "posix/identity_of.h"

namespace pinchart {

struct ReplacementFile::State {
    std::filesystem::path chart_;  // the name as given, for failure lines
    UniqueFd folder_;              // the folder that receives the file
    std::string name_;             // the destination's name in that folder
    bool replaces_ = false;        // a file of that name existed when checked
    UniqueFd file_;
    std::string temp_name_;        // the hidden name the complete file takes
    bool named_ = false;           // the file carries temp_name_ in folder_

    void OpenNamedTemporary(int mode);
    void Place();
    void RemoveTemporary();
};

namespace {

namespace fs = std::filesystem;

// Leaves room for the prefix and suffix within a name's 255 bytes.
constexpr std::size_t kMaxStemBytes = 200;

// A hidden name that no earlier run could have chosen.
std::string RandomTempName(const std::string& name, const fs::path& chart) {
    std::array<std::uint8_t, 12> random{};
    std::size_t got = 0;
    while (got < random.size()) {
        const ssize_t n = ::getrandom(random.data() + got, random.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw CreateError(chart, errno);
        got += static_cast<std::size_t>(n);
    }
    std::string out(1, '.');
    out.append(name, 0, kMaxStemBytes).append(1, '.');
    for (const std::uint8_t byte : random) {
        out += "0123456789abcdef"[byte >> 4];
        out += "0123456789abcdef"[byte & 15];
    }
    return out + ".tmp";
}

// Runs `fn` when the scope it guards is left by an exception.
template <class Fn>
class OnFailure {
public:
    explicit OnFailure(Fn fn) : fn_(std::move(fn)) {}
    ~OnFailure() {
        if (std::uncaught_exceptions() > exceptions_) fn_();
    }
    OnFailure(const OnFailure&) = delete;
    OnFailure& operator=(const OnFailure&) = delete;

private:
    Fn fn_;
    int exceptions_ = std::uncaught_exceptions();
};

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
// in a sticky folder another user's file (`old`, when there is one) may be
// replaced only by the owner of the file or of the folder, or with CAP_FOWNER.
void RefuseWhatTheRenameWould(const fs::path& chart, int folder, const struct stat* old, bool renames) {
    const FolderFlags flags = FlagsOf(folder);
    if (flags.immutable || (renames && flags.append_only)) throw CreateError(chart, EPERM);
    if (old == nullptr) return;
    struct stat st {};
    if (::fstat(folder, &st) != 0) throw CreateError(chart, errno);
    const uid_t me = ::geteuid();
    if ((st.st_mode & S_ISVTX) != 0 && old->st_uid != me && st.st_uid != me && !HasCapability(CAP_FOWNER)) {
        throw CreateError(chart, EPERM);
    }
}

// A file mounted over the chart's name: a plain overwrite would write into
// it, but no rename may replace it ("Device or resource busy").
bool IsMountPoint(int file) {
    struct statx st {};
    return ::statx(file, "", AT_EMPTY_PATH, 0, &st) == 0 && (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& destination, std::optional<FileIdentity> kept)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.chart_ = destination;
    ReplaceDestination where = ResolveDestination(destination);
    s.folder_ = std::move(where.folder);
    s.name_ = std::move(where.name);
    s.replaces_ = where.existing.valid();
    if (s.replaces_ && kept && *kept == IdentityOf(where.old)) throw CreateError(s.chart_, std::string(kIsTheSourceReason));
    if (s.replaces_ && IsMountPoint(where.existing.get())) throw CreateError(s.chart_, EBUSY);
    const struct stat* old = s.replaces_ ? &where.old : nullptr;
    RefuseWhatTheRenameWould(s.chart_, s.folder_.get(), old, s.replaces_);
    s.temp_name_ = RandomTempName(s.name_, s.chart_);
    // The old file is closed before the new one is opened: a run needs no
    // more descriptors than a plain overwrite and its folder.
    CarriedAttributes carried;
    if (s.replaces_) carried = ReadCarriedAttributes(where.existing.get(), where.old);
    where.existing = UniqueFd();

    // 0666 lets the umask decide for a new file, as for any new file.
    s.file_ = UniqueFd(::openat(s.folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!s.file_.valid() && !LacksUnnamedFiles(errno)) throw CreateError(s.chart_, errno);
    // Linking an unnamed file into place goes through /proc.
    if (s.file_.valid() && ::access(ProcPath(s.file_.get()).c_str(), F_OK) != 0) s.file_ = UniqueFd();
    if (!s.file_.valid()) {
        // The hidden file must be renamed, and removed on failure.
        RefuseWhatTheRenameWould(s.chart_, s.folder_.get(), old, true);
        // Seen by name before it is written: the owner's alone until it has the old file's bits.
        s.OpenNamedTemporary(s.replaces_ ? 0600 : 0666);
    }
    if (!s.replaces_) return;
    // The destructor does not run for a constructor that fails.
    const OnFailure remove([&s] {
        const HeldTerminationSignals held;
        s.RemoveTemporary();
    });
    ApplyCarriedAttributes(s.file_.get(), carried);
}

ReplacementFile::~ReplacementFile() {
    State& s = *state_;
    if (!s.named_) return;  // an unnamed file vanishes with its descriptor
    const HeldTerminationSignals held;
    s.RemoveTemporary();
}

void ReplacementFile::State::OpenNamedTemporary(int mode) {
    const HeldTerminationSignals held;
    file_ = UniqueFd(::openat(folder_.get(), temp_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              static_cast<mode_t>(mode)));
    if (!file_.valid()) throw CreateError(chart_, errno);
    named_ = true;
    ArmRemoval(folder_.get(), temp_name_);
}

// Call with the signals held.
void ReplacementFile::State::RemoveTemporary() {
    if (!named_) return;
    ::unlinkat(folder_.get(), temp_name_.c_str(), 0);
    named_ = false;
    DisarmRemoval();
}

void ReplacementFile::Write(std::span<const std::uint8_t> bytes) {
    State& s = *state_;
    while (!bytes.empty()) {
        const ssize_t n = ::write(s.file_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EWriteError();
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void ReplacementFile::Commit() {
    State& s = *state_;
    // A failure below removes the hidden file while the signals are still
    // held: one that arrived meanwhile ends the run only after that.
    const HeldTerminationSignals held;
    const OnFailure remove([&s] { s.RemoveTemporary(); });
    if (!s.named_ && !s.replaces_) {
        // A new chart: its name appears with the complete file, with no step between.
        if (::linkat(AT_FDCWD, ProcPath(s.file_.get()).c_str(), s.folder_.get(), s.name_.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            if (!s.file_.Close()) {
                ::unlinkat(s.folder_.get(), s.name_.c_str(), 0);
                throw EWriteError();
            }
            return;
        }
        if (errno != EEXIST) throw CreateError(s.chart_, errno);
        s.replaces_ = true;  // a file appeared meanwhile: replace it
    }
    if (!s.named_) {
        if (::linkat(AT_FDCWD, ProcPath(s.file_.get()).c_str(), s.folder_.get(), s.temp_name_.c_str(),
                     AT_SYMLINK_FOLLOW) != 0) {
            throw CreateError(s.chart_, errno);
        }
        s.named_ = true;
    }
    // A failing close can be the first report of a write that did not reach the disk.
    if (!s.file_.Close()) throw EWriteError();
    s.Place();
    s.named_ = false;
    DisarmRemoval();
}

// Renames the complete temporary into place. Over an existing file it
// exchanges the two and removes the old one: ext4 forces a file renamed over
// another out to disk at once, but not one exchanged with it.
void ReplacementFile::State::Place() {
    const int dir = folder_.get();
    if (replaces_) {
        if (::renameat2(dir, temp_name_.c_str(), dir, name_.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlinkat(dir, temp_name_.c_str(), 0);  // now the old file
            return;
        }
    } else if (::renameat2(dir, temp_name_.c_str(), dir, name_.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    // No exchange on this file system, or the destination came or went meanwhile.
    if (::renameat(dir, temp_name_.c_str(), dir, name_.c_str()) != 0) throw CreateError(chart_, errno);
}

}  // namespace pinchart
