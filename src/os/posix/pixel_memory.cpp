// Pixel memory from mmap, with huge pages where the system offers them.

#include "os/pixel_memory.h"

#include <sys/mman.h>

#include <cerrno>

#include "os/failure_text.h"
#include "posix/huge_pages.h"

namespace pinchart {

std::uint8_t* MapPixelMemory(std::size_t size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw SystemError(errno);
    AdviseHugePages(p, size);
    return static_cast<std::uint8_t*>(p);
}

void UnmapPixelMemory(std::uint8_t* memory, std::size_t size) noexcept { ::munmap(memory, size); }

}  // namespace pinchart
