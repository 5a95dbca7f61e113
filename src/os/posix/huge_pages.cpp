// POSIX has no huge pages to ask for.

#include "posix/huge_pages.h"

namespace pinchart {

void AdviseHugePages(void*, std::size_t) noexcept {}

}  // namespace pinchart
