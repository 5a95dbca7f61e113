#pragma once
// Large pixel buffers on huge pages, where the system offers them.

#include <cstddef>

namespace pinchart {

// Asks that `size` bytes of mapped memory at `memory` use huge pages; a
// system without them, or one that refuses, leaves the memory as it is.
void AdviseHugePages(void* memory, std::size_t size) noexcept;

}  // namespace pinchart
