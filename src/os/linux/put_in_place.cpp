// Linux exchanges the two names (RENAME_EXCHANGE) and looks at what came out:
// the old chart goes, anything else (a folder, FIFO, socket or link that came
// to the name during the save) is put back at once. Where the file system
// cannot exchange, or nothing is at the name any more, a look and a rename.

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/failure_text.h"
#include "posix/save_pieces.h"

namespace pinchart {

void PutInPlace(int folder, const std::string& hidden, const std::string& name, const std::filesystem::path& chart) {
    if (::renameat2(folder, hidden.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOENT && errno != ENOSYS) throw CreateError(chart, errno);
        return RenameOverRegular(folder, hidden, name, chart);
    }
    struct stat out {};
    const int looked = ::fstatat(folder, hidden.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    if (looked == 0 && S_ISREG(out.st_mode)) {
        ::unlinkat(folder, hidden.c_str(), 0);
        return;
    }
    if (::renameat2(folder, hidden.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
        throw CreateError(chart, errno);
    }
    if (looked != 0) throw CreateError(chart, looked);
    RefuseAllButRegular(chart, out.st_mode);
}

}  // namespace pinchart
