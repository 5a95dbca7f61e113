// pinchart: draws the two pin-out charts from Tarvelin.bmp in the working
// folder. Takes no arguments and always ends with exit status 0.

#include <fcntl.h>

#include <csignal>
#include <cstdio>

#include "chart/chart_driver.h"
#include "base/rounding.h"

namespace {

// With a standard stream closed, a picture file could take its number and
// receive the failure line; /dev/null holds the number instead.
void ReserveStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1) open("/dev/null", O_RDWR);
    }
}

}  // namespace

int main() {
    pinchart::SetRoundingMode();
    ReserveStandardStreams();
    // A broken pipe or a file-size limit must end in a failure line, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    pinchart::RunCharts(stdout);
    return 0;
}
