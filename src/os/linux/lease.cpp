// A chart that another process holds a lease on is waited for as a plain
// overwrite waits: with the signals free and without O_CREAT, on the file
// found first (see OpenPastLease). Where no regular file is there any more,
// the name is looked at again.

#include <fcntl.h>

#include "os/failure_text.h"
#include "posix/save_pieces.h"
#include "proc_fd.h"

namespace pinchart {

void WaitForLease(const std::filesystem::path& chart) {
    const auto opened = OpenPastLease(chart.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (opened && !opened->fd.valid()) throw CreateError(chart, opened->error);
}

}  // namespace pinchart
