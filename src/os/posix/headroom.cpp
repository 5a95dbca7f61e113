// The room is asked for and given straight back, so the check sees every
// limit that applies: the address-space and data limits, and strict overcommit.

#include "os/headroom.h"

#include <sys/mman.h>

namespace pinchart {

bool AddressSpaceFree(std::size_t bytes) {
    // Never touched, so no page is ever made.
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
}

}  // namespace pinchart
