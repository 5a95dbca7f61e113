// Both checks ask the kernel for the room itself and give it straight back,
// so they see every limit that applies: the address-space, data and
// descriptor limits, and strict overcommit.

#include "os/headroom.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <utility>
#include <vector>

#include "posix/unique_fd.h"

namespace pinchart {

bool AddressSpaceFree(std::size_t bytes) {
    // Never touched, so no page is ever made.
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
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
