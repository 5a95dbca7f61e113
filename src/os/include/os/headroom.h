#pragma once
// Whether the process has room left to start a library that cannot run short
// safely (fontconfig crashes when an allocation fails while it reads its
// configuration), asked before it starts and before each of its steps.

#include <cstddef>

namespace pinchart {

// True when `bytes` more of address space (and of data) could be mapped now,
// under every limit the system applies; nothing stays mapped.
bool AddressSpaceFree(std::size_t bytes);

}  // namespace pinchart
