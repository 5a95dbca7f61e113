#pragma once
// Whether the process has room left to start a library that cannot run short
// safely, asked before fontconfig is started or asked to match a face.

#include <cstddef>

namespace pinchart {

// fontconfig crashes when an allocation fails while it reads its
// configuration, skips configuration files it cannot open, and then rewrites
// the font caches it could not read as empty: it must never start short.

// True when `bytes` more of address space (and of data) could be mapped now.
bool AddressSpaceFree(std::size_t bytes);

// True when `count` more file descriptors could be opened now.
bool DescriptorsFree(int count);

}  // namespace pinchart
