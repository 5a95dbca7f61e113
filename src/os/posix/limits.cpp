// The stack-size limit as the system applies it to the main thread; the
// descriptors asked for and given straight back, so that every limit on them
// is seen.

#include "os/limits_posix.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <utility>
#include <vector>

#include "posix/unique_fd.h"

namespace pinchart {

bool StackLimitAllows(std::size_t bytes) {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    return limit.rlim_cur >= bytes;
}

bool DescriptorsFree(int count) {
    std::vector<UniqueFd> taken;
    // The root folder exists in every mount namespace and chroot.
    for (int i = 0; i < count; ++i) {
        UniqueFd fd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd.valid()) break;
        taken.push_back(std::move(fd));
    }
    return taken.size() == static_cast<std::size_t>(count);
}

}  // namespace pinchart
