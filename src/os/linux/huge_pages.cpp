// Linux backs the memory with transparent huge pages where they are enabled.

#include "posix/huge_pages.h"

#include <sys/mman.h>

namespace pinchart {

void AdviseHugePages(void* memory, std::size_t size) noexcept { ::madvise(memory, size, MADV_HUGEPAGE); }

}  // namespace pinchart
