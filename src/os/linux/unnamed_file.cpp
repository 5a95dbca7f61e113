// Linux's files with no name (O_TMPFILE), linked into place through /proc
// once complete; a file system without them, or no /proc, leaves the save to
// a hidden name.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "os/failure_text.h"
#include "posix/save_pieces.h"
#include "proc_fd.h"

namespace pinchart {

namespace {

bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

UniqueFd CreateUnnamed(const ChartPlace& place, mode_t mode, const std::filesystem::path& chart) {
    UniqueFd file(::openat(place.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (!file.valid() && !LacksUnnamedFiles(errno)) throw CreateError(chart, errno);
    if (file.valid() && ::access(ProcPath(file.get()).c_str(), F_OK) != 0) return UniqueFd();
    return file;
}

bool LinkUnnamed(int file, const ChartPlace& place, const std::string& name, const std::filesystem::path& chart) {
    if (::linkat(AT_FDCWD, ProcPath(file).c_str(), place.folder.get(), name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != EEXIST) throw CreateError(chart, errno);
    return false;
}

}  // namespace pinchart
