// The room is asked for and given straight back, so the check sees every
// limit that applies: the address-space and data limits, and strict overcommit.

#include "os/headroom.h"

#include <sys/mman.h>

namespace pinchart {

namespace {

// Where the system has it, the room is asked for without reserving swap for it.
#ifdef MAP_NORESERVE
constexpr int kNoReserve = MAP_NORESERVE;
#else
constexpr int kNoReserve = 0;
#endif

}  // namespace

bool AddressSpaceFree(std::size_t bytes) {
    // Never touched, so no page is ever made.
    void* room = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | kNoReserve, -1, 0);
    if (room == MAP_FAILED) return false;
    ::munmap(room, bytes);
    return true;
}

}  // namespace pinchart
