// Standard output on a POSIX system: the bytes through stdio, flushed at once.

#include "os/standard_output.h"

#include <cstdio>

namespace pinchart {

void WriteStandardOutput(std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

}  // namespace pinchart
