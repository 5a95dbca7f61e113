// The chart's name followed with plain POSIX calls: a link in its place with
// realpath (a dangling one counts as leading nowhere), and the file it leads
// to opened for writing, as an overwrite would open it.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "os/failure_text.h"
#include "posix/save_pieces.h"

namespace pinchart {

namespace fs = std::filesystem;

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

ChartPlace FindChart(const fs::path& chart) {
    ChartPlace place;
    struct stat st {};
    const bool exists = ::stat(chart.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) throw CreateError(chart, errno);
    // A dangling link would need its target made through it: it counts as leading nowhere.
    // A file that another run put there meanwhile is replaced as a new chart would be.
    if (!exists && ::lstat(chart.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) throw CreateError(chart, ENOENT);
    const fs::path file = exists ? Reached(chart) : chart;
    if (exists) {
        RefuseAllButRegular(chart, st.st_mode);
        place.existing = UniqueFd(::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!place.existing.valid()) throw CreateError(chart, errno);
        if (::fstat(place.existing.get(), &place.old) != 0) throw CreateError(chart, errno);
        // Another run may have renamed its chart over the name since: the file opened is checked again.
        RefuseAllButRegular(chart, place.old.st_mode);
    }
    place.folder = UniqueFd(::open(FolderOf(file).c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC));
    if (!place.folder.valid()) throw CreateError(chart, errno);
    place.name = file.filename().string();
    return place;
}

}  // namespace pinchart
