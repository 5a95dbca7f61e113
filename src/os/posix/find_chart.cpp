// The chart's name resolved as an overwrite resolves it: the file is opened
// for writing with O_CREAT, so that the system applies its own rules to the
// links followed and the file reached (on Linux fs.protected_symlinks and
// fs.protected_regular). Then the folder and name that hold the file are
// found, as the name was given or as realpath gives them through links, and
// checked to hold it still.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "os/failure_text.h"
#include "os/termination_signals.h"
#include "posix/identity_of.h"
#include "posix/save_pieces.h"

namespace pinchart {

namespace fs = std::filesystem;

namespace {

// The name can change under a run; give up after a few tries.
constexpr int kAttempts = 4;

bool SameFile(const struct stat& a, const struct stat& b) { return IdentityOf(a) == IdentityOf(b); }

// A name that does not lead to the file is no failure; a folder that cannot
// be opened for another reason (no descriptors left) is.
bool Missing(int error) { return error == ENOENT || error == ENOTDIR; }

UniqueFd OpenFolder(const fs::path& file) {
    return UniqueFd(::open(FolderOf(file).c_str(), FolderAccess() | O_DIRECTORY | O_CLOEXEC));
}

// Whether `file` names the file of status `st` itself (not a link to it); if
// so, `out` gets its folder and name.
bool HoldsIt(const fs::path& chart, const fs::path& file, const struct stat& st, ChartPlace& out) {
    if (!file.has_filename()) return false;
    UniqueFd folder = OpenFolder(file);
    struct stat entry {};
    const std::string name = file.filename().string();
    if (!folder.valid() || ::fstatat(folder.get(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (Missing(errno)) return false;
        throw CreateError(chart, errno);
    }
    if (!SameFile(entry, st)) return false;
    out.folder = std::move(folder);
    out.name = name;
    return true;
}

bool Locate(const fs::path& chart, const struct stat& st, ChartPlace& out) {
    if (HoldsIt(chart, chart, st, out)) return true;
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(chart.c_str(), nullptr), &std::free);
    return real && HoldsIt(chart, real.get(), st, out);
}

enum class Opened { kFound, kNameChanged, kLeased };

// Where the open creates the file (a dangling link, or a file that went
// meanwhile) the empty file is removed again before any signal can end the
// run, and the new chart takes its place; mode 0 marks it as this call's
// own, unless it is the file `seen` before the call (an empty chart of mode 0
// that root may open). kLeased when another process holds a lease on the
// file, which this open does not wait for.
Opened OpenAsOverwrite(const fs::path& chart, const struct stat* seen, ChartPlace& out) {
    const HeldTerminationSignals held;
    UniqueFd opened(::open(chart.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    if (!opened.valid() && errno == EWOULDBLOCK) return Opened::kLeased;
    if (!opened.valid()) throw CreateError(chart, errno);
    struct stat st {};
    if (::fstat(opened.get(), &st) != 0) throw CreateError(chart, errno);
    RefuseAllButRegular(chart, st.st_mode);
    if (!Locate(chart, st, out)) return Opened::kNameChanged;
    const bool made = (seen == nullptr || !SameFile(*seen, st)) && (st.st_mode & 07777) == 0 && st.st_size == 0 &&
                      st.st_nlink == 1 && st.st_uid == ::geteuid();
    if (!made) {
        out.existing = std::move(opened);
        out.old = st;
    } else if (::unlinkat(out.folder.get(), out.name.c_str(), 0) != 0) {
        throw CreateError(chart, errno);
    }
    return Opened::kFound;
}

}  // namespace

ChartPlace FindChart(const fs::path& chart) {
    bool waited = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        ChartPlace out;
        struct stat st {};
        const bool exists = ::stat(chart.c_str(), &st) == 0;
        if (!exists && errno != ENOENT) throw CreateError(chart, errno);
        // Following the links checks them, before anything is opened.
        if (exists) RefuseAllButRegular(chart, st.st_mode);
        if (!exists && ::lstat(chart.c_str(), &st) != 0) {
            if (errno != ENOENT) throw CreateError(chart, errno);
            // No file of that name: a new one, in the folder as named.
            out.folder = OpenFolder(chart);
            if (!out.folder.valid()) throw CreateError(chart, errno);
            out.name = chart.filename().string();
            return out;
        }
        if (!exists && !S_ISLNK(st.st_mode)) continue;  // it came meanwhile
        const Opened opened = OpenAsOverwrite(chart, exists ? &st : nullptr, out);
        if (opened == Opened::kFound) return out;
        if (opened == Opened::kLeased) {
            // A plain overwrite waits for the lease to be let go, and so does this, once.
            if (waited) throw CreateError(chart, EWOULDBLOCK);
            waited = true;
            WaitForLease(chart);
        }
    }
    // The name kept changing between the calls that resolve it.
    throw CreateError(chart, ENOENT);
}

}  // namespace pinchart
