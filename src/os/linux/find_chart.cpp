// The kernel resolves the chart's name: the file is opened as an overwrite
// would open it, its links followed and a dangling link created through.
// Then the file's own folder and name are found, first as the name was
// given, else as /proc names the open file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <optional>

#include "os/failure_text.h"
#include "os/termination_signals.h"
#include "posix/identity_of.h"
#include "posix/save_pieces.h"
#include "proc_fd.h"

namespace pinchart {

namespace {

namespace fs = std::filesystem;

// The name can change under a run; give up after a few tries.
constexpr int kAttempts = 4;

bool SameFile(const struct stat& a, const struct stat& b) { return IdentityOf(a) == IdentityOf(b); }

// A name that does not lead to the file is no failure; a folder that cannot
// be opened for another reason (no descriptors left) is.
bool Missing(int error) { return error == ENOENT || error == ENOTDIR; }

// Whether `file` names the file of status `st` itself (not a link to it); if
// so, `out` gets its folder and name.
bool HoldsIt(const fs::path& chart, const fs::path& file, const struct stat& st, ChartPlace& out) {
    if (!file.has_filename()) return false;
    UniqueFd folder(::open(FolderOf(file).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        if (Missing(errno)) return false;
        throw CreateError(chart, errno);
    }
    struct stat entry {};
    const std::string name = file.filename().string();
    if (::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (Missing(errno)) return false;
        throw CreateError(chart, errno);
    }
    if (!SameFile(entry, st)) return false;
    out.folder = std::move(folder);
    out.name = name;
    return true;
}

std::optional<fs::path> ProcName(int fd) {
    std::array<char, PATH_MAX> target{};
    const ssize_t n = ::readlink(ProcPath(fd).c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) == target.size() || target[0] != '/') return std::nullopt;
    return fs::path(std::string(target.data(), static_cast<std::size_t>(n)));
}

bool Locate(const fs::path& chart, int fd, const struct stat& st, ChartPlace& out) {
    if (HoldsIt(chart, chart, st, out)) return true;
    const auto name = ProcName(fd);
    return name && HoldsIt(chart, *name, st, out);
}

enum class Opened { kFound, kNameChanged, kLeased };

// Opens the file as an overwrite opens it, with O_CREAT, so that the kernel
// applies its rules to the links followed (fs.protected_symlinks) and to the
// file reached (fs.protected_regular). Where that creates the file (a
// dangling link, or a file that went meanwhile) the empty file is removed
// again before any signal can end the run, and the new chart takes its
// place; mode 0 marks it as this call's own, unless it is the file `seen`
// before the call (an empty chart of mode 0 that root may open). kLeased
// when another process holds a lease on the file, which this open does not
// wait for.
Opened OpenAsOverwrite(const fs::path& chart, const struct stat* seen, ChartPlace& out) {
    const HeldTerminationSignals held;
    UniqueFd opened(::open(chart.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (!opened.valid() && errno == EWOULDBLOCK) return Opened::kLeased;
    if (!opened.valid()) throw CreateError(chart, errno);
    struct stat st {};
    if (::fstat(opened.get(), &st) != 0) throw CreateError(chart, errno);
    RefuseAllButRegular(chart, st.st_mode);
    if (!Locate(chart, opened.get(), st, out)) return Opened::kNameChanged;
    const bool made = (seen == nullptr || !SameFile(*seen, st)) && (st.st_mode & 07777) == 0 && st.st_size == 0 &&
                      st.st_nlink == 1 && st.st_uid == ::geteuid();
    if (!made) {
        out.existing = std::move(opened);
        out.old = st;
        return Opened::kFound;
    }
    if (::unlinkat(out.folder.get(), out.name.c_str(), 0) != 0) throw CreateError(chart, errno);
    return Opened::kFound;
}

// A plain overwrite waits for another process's lease on the file to be let
// go, and so does this, once: with the signals free and without O_CREAT.
void WaitForLease(const fs::path& chart, bool& waited) {
    if (waited) throw CreateError(chart, EWOULDBLOCK);
    waited = true;
    // Where no regular file is there any more, the name is looked at again.
    const auto opened = OpenPastLease(chart.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (opened && !opened->fd.valid()) throw CreateError(chart, opened->error);
}

}  // namespace

ChartPlace FindChart(const fs::path& chart) {
    bool waited = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ChartPlace out;
        struct stat st {};
        // Following the links checks them, before anything is opened.
        if (::stat(chart.c_str(), &st) == 0) {
            RefuseAllButRegular(chart, st.st_mode);
            const Opened opened = OpenAsOverwrite(chart, &st, out);
            if (opened == Opened::kFound) return out;
            if (opened == Opened::kLeased) WaitForLease(chart, waited);
            continue;
        }
        if (errno != ENOENT) throw CreateError(chart, errno);
        if (::lstat(chart.c_str(), &st) != 0) {
            if (errno != ENOENT) throw CreateError(chart, errno);
            // No file of that name: a new one, in the folder as named.
            out.folder = UniqueFd(::open(FolderOf(chart).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!out.folder.valid()) throw CreateError(chart, errno);
            out.name = chart.filename().string();
            return out;
        }
        if (!S_ISLNK(st.st_mode)) continue;  // it came meanwhile
        // A dangling link. Without /proc the file made through it could not
        // be found again to be removed: the link counts as leading nowhere.
        if (::access("/proc/self/fd", F_OK) != 0) throw CreateError(chart, ENOENT);
        const Opened opened = OpenAsOverwrite(chart, nullptr, out);
        if (opened == Opened::kFound) return out;
        if (opened == Opened::kLeased) WaitForLease(chart, waited);
    }
    // The name kept changing between the calls that resolve it.
    throw CreateError(chart, ENOENT);
}

}  // namespace pinchart
