// The stack-size limit as the kernel applies it to the main thread.

#include "os/stack_room_posix.h"

#include <sys/resource.h>

namespace pinchart {

bool StackLimitAllows(std::size_t bytes) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    return limit.rlim_cur >= bytes;
}

}  // namespace pinchart
