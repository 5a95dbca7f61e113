#pragma once
// Whether the process has room left to start a library that cannot run short
// safely: fontconfig crashes when an allocation fails while it reads its
// configuration, skips configuration files it cannot open, and then rewrites
// the font caches it could not read as empty.

#include <cstddef>

namespace pinchart {

// True when `bytes` more of address space (and of data) could be mapped now.
bool AddressSpaceFree(std::size_t bytes);

// True when `count` more file descriptors could be opened now.
bool DescriptorsFree(int count);

}  // namespace pinchart
