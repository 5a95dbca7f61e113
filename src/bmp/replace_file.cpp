#include "bmp/replace_file.h"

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

#include "base/errors.h"
#include "bmp/carried_attributes.h"
#include "bmp/replace_destination.h"
#include "bmp/termination_signals.h"

namespace pinchart {

namespace {

namespace fs = std::filesystem;

// Leaves room for the prefix and suffix within a name's 255 bytes.
constexpr std::size_t kMaxStemBytes = 200;

// The reason given when a chart would replace the picture it was drawn on.
constexpr const char* kIsTheSource = "Is the file the picture was loaded from";

// A hidden name that no earlier run could have chosen.
std::string RandomTempName(const std::string& name, const fs::path& chart) {
    std::array<std::uint8_t, 12> random{};
    std::size_t got = 0;
    while (got < random.size()) {
        const ssize_t n = ::getrandom(random.data() + got, random.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EFCreateError(chart, errno);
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

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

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
    if (flags.immutable || (renames && flags.append_only)) throw EFCreateError(chart, EPERM);
    if (old == nullptr) return;
    struct stat st {};
    if (::fstat(folder, &st) != 0) throw EFCreateError(chart, errno);
    const uid_t me = ::geteuid();
    if ((st.st_mode & S_ISVTX) != 0 && old->st_uid != me && st.st_uid != me && !HasCapability(CAP_FOWNER)) {
        throw EFCreateError(chart, EPERM);
    }
}

FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& destination, std::optional<FileIdentity> kept)
    : chart_(destination) {
    ReplaceDestination where = ResolveDestination(destination);
    folder_ = std::move(where.folder);
    name_ = std::move(where.name);
    replaces_ = where.existing.valid();
    if (replaces_ && kept && *kept == IdentityOf(where.old)) throw EFCreateError(chart_, std::string(kIsTheSource));
    const struct stat* old = replaces_ ? &where.old : nullptr;
    RefuseWhatTheRenameWould(chart_, folder_.get(), old, replaces_);
    temp_name_ = RandomTempName(name_, chart_);
    // The old file is closed before the new one is opened: a run needs no
    // more descriptors than a plain overwrite and its folder.
    CarriedAttributes carried;
    if (replaces_) carried = ReadCarriedAttributes(where.existing.get(), where.old);
    where.existing = UniqueFd();

    // 0666 lets the umask decide for a new file, as for any new file.
    file_ = UniqueFd(::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!file_.valid() && !LacksUnnamedFiles(errno)) throw EFCreateError(chart_, errno);
    // Linking an unnamed file into place goes through /proc.
    if (file_.valid() && ::access(ProcPath(file_.get()).c_str(), F_OK) != 0) file_ = UniqueFd();
    if (!file_.valid()) {
        // The hidden file must be renamed, and removed on failure.
        RefuseWhatTheRenameWould(chart_, folder_.get(), old, true);
        // Seen by name before it is written: the owner's alone until it has the old file's bits.
        OpenNamedTemporary(replaces_ ? 0600 : 0666);
    }
    if (!replaces_) return;
    // The destructor does not run for a constructor that fails.
    const OnFailure remove([this] {
        const HeldTerminationSignals held;
        RemoveTemporary();
    });
    ApplyCarriedAttributes(file_.get(), carried);
}

ReplacementFile::~ReplacementFile() {
    if (!named_) return;  // an unnamed file vanishes with its descriptor
    const HeldTerminationSignals held;
    RemoveTemporary();
}

void ReplacementFile::OpenNamedTemporary(int mode) {
    const HeldTerminationSignals held;
    file_ = UniqueFd(::openat(folder_.get(), temp_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              static_cast<mode_t>(mode)));
    if (!file_.valid()) throw EFCreateError(chart_, errno);
    named_ = true;
    ArmRemoval(folder_.get(), temp_name_);
}

// Call with the signals held.
void ReplacementFile::RemoveTemporary() {
    if (!named_) return;
    ::unlinkat(folder_.get(), temp_name_.c_str(), 0);
    named_ = false;
    DisarmRemoval();
}

void ReplacementFile::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EWriteError();
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void ReplacementFile::Commit() {
    // A failure below removes the hidden file while the signals are still
    // held: one that arrived meanwhile ends the run only after that.
    const HeldTerminationSignals held;
    const OnFailure remove([this] { RemoveTemporary(); });
    if (!named_ && !replaces_) {
        // A new chart: its name appears with the complete file, with no step between.
        if (::linkat(AT_FDCWD, ProcPath(file_.get()).c_str(), folder_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) ==
            0) {
            if (file_.Close() != 0) {
                ::unlinkat(folder_.get(), name_.c_str(), 0);
                throw EWriteError();
            }
            return;
        }
        if (errno != EEXIST) throw EFCreateError(chart_, errno);
        replaces_ = true;  // a file appeared meanwhile: replace it
    }
    if (!named_) {
        if (::linkat(AT_FDCWD, ProcPath(file_.get()).c_str(), folder_.get(), temp_name_.c_str(),
                     AT_SYMLINK_FOLLOW) != 0) {
            throw EFCreateError(chart_, errno);
        }
        named_ = true;
    }
    // A failing close can be the first report of a write that did not reach the disk.
    if (file_.Close() != 0) throw EWriteError();
    Place();
    named_ = false;
    DisarmRemoval();
}

// Renames the complete temporary into place. Over an existing file it
// exchanges the two and removes the old one: ext4 forces a file renamed over
// another out to disk at once, but not one exchanged with it.
void ReplacementFile::Place() {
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
    if (::renameat(dir, temp_name_.c_str(), dir, name_.c_str()) != 0) throw EFCreateError(chart_, errno);
}

}  // namespace pinchart
