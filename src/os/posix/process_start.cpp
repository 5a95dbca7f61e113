// The process's start-up on a POSIX system: standard streams that are closed
// get /dev/null, and SIGPIPE and SIGXFSZ, which would end a run without its
// line, are ignored.

#include "os/process_start.h"

#include <fcntl.h>

#include <csignal>

namespace pinchart {

void PrepareProcess() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) open("/dev/null", O_RDWR);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace pinchart
