// Pixel memory from VirtualAlloc, which hands out zeroed pages.

#include "os/pixel_memory.h"

#include <windows.h>

#include "os/failure_text.h"

namespace pinchart {

std::uint8_t* MapPixelMemory(std::size_t size) {
    void* p = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (p == nullptr) throw SystemError(static_cast<int>(GetLastError()));
    return static_cast<std::uint8_t*>(p);
}

void UnmapPixelMemory(std::uint8_t* memory, std::size_t) noexcept { VirtualFree(memory, 0, MEM_RELEASE); }

}  // namespace pinchart
