// The process's start-up on Linux: the standard streams held and the signals
// that would end a run without its line ignored.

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
