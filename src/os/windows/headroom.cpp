// The room check on Windows: address space is reserved and given straight back.

#include "os/headroom.h"

#include <windows.h>

namespace pinchart {

bool AddressSpaceFree(std::size_t bytes) {
    void* room = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
    if (room == nullptr) return false;
    VirtualFree(room, 0, MEM_RELEASE);
    return true;
}

}  // namespace pinchart
