// Replacing a file with plain POSIX calls: the chart's name followed as an
// overwrite follows it, the file it leads to opened for writing to see that
// an overwrite would be allowed, then a hidden file beside it, renamed over
// it once complete; the owner, group and bits carried over.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "os/failure_text.h"
#include "os/replace_file.h"
#include "posix/hidden_file.h"
#include "posix/identity_of.h"
#include "replace_steps.h"

namespace pinchart {

namespace fs = std::filesystem;

struct ReplaceTarget {
    fs::path chart;         // the name as given, for failure lines
    UniqueFd folder;        // the folder that takes the new file
    std::string name;       // the file's name in that folder
    bool replaces = false;  // a file of that name existed when checked
    struct stat old {};     // its status
    HiddenFile hidden;      // the new file
};

void ReplaceTargetDeleter::operator()(ReplaceTarget* target) const noexcept { std::default_delete<ReplaceTarget>()(target); }

namespace {

// A folder opened only to name files in it needs no more than search
// permission, where the system can open it so.
#ifdef O_SEARCH
constexpr int kFolderAccess = O_SEARCH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

// The file a name leads to, its links followed.
fs::path Reached(const fs::path& chart) {
    struct stat st {};
    if (::lstat(chart.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return chart;
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(chart.c_str(), nullptr), &std::free);
    if (!real) throw CreateError(chart, errno);
    return real.get();
}

}  // namespace

ReplaceTargetPtr Resolve(const fs::path& destination, std::optional<FileIdentity> kept) {
    ReplaceTargetPtr t(std::make_unique<ReplaceTarget>().release());
    t->chart = destination;
    struct stat st {};
    const bool exists = ::stat(destination.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) throw CreateError(destination, errno);
    // A dangling link would need its target made through it: it counts as leading nowhere.
    // A file that another run put there meanwhile is replaced as a new chart would be.
    if (!exists && ::lstat(destination.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        throw CreateError(destination, ENOENT);
    }
    const fs::path file = exists ? Reached(destination) : destination;
    if (exists) {
        RefuseAllButRegular(destination, st.st_mode);
        if (kept && *kept == IdentityOf(st)) throw CreateError(destination, kIsTheSourceReason);
        // Whatever would refuse an overwrite refuses the replacement.
        const UniqueFd opened(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!opened.valid()) throw CreateError(destination, errno);
        if (::fstat(opened.get(), &t->old) != 0) throw CreateError(destination, errno);
        // Another run may have renamed its chart over the name since: the file opened is checked again.
        RefuseAllButRegular(destination, t->old.st_mode);
        if (kept && *kept == IdentityOf(t->old)) throw CreateError(destination, kIsTheSourceReason);
        t->replaces = true;
    }
    t->folder = UniqueFd(::open(FolderOf(file).c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC));
    if (!t->folder.valid()) throw CreateError(destination, errno);
    t->name = file.filename().string();
    t->hidden = HiddenFile(t->name);
    return t;
}

bool CreateHidden(ReplaceTarget& t) {
    CreateNamed(t.hidden, t.chart, t.folder.get(), t.replaces ? (t.old.st_mode & 0600) : 0666);
    return true;
}

void Write(ReplaceTarget& t, std::span<const std::uint8_t> bytes) { WriteAll(t.hidden.file.get(), bytes); }

void Flush(ReplaceTarget& t) { FlushData(t.hidden.file.get()); }

void Carry(ReplaceTarget& t) {
    if (!t.replaces) return;
    std::uint32_t bits = t.old.st_mode & 0777;
    if (!CarryOwnerAndGroup(t.hidden.file.get(), t.old)) bits = WithGroupAsOthers(bits);
    // Last: where it fails, the file keeps the owner's bits it was made with.
    ::fchmod(t.hidden.file.get(), static_cast<mode_t>(bits));
}

void Name(ReplaceTarget& t) { RenameOver(t.hidden, t.chart, t.folder.get(), t.name); }

void Discard(ReplaceTarget& t) noexcept { Discard(t.hidden, t.folder.get()); }

}  // namespace pinchart
