#pragma once
// The process's limits as a POSIX system sets them, asked before fontconfig
// starts: it parses its configuration with a recursive XML parser, killed by
// SIGSEGV where the stack runs out, and skips configuration files that it
// cannot open, then rewrites the font caches it could not read as empty.

#include <cstddef>

namespace pinchart {

// True when the stack-size limit (`ulimit -s`) lets the main thread's stack
// grow to `bytes`. The limit, not the room left below the current frame,
// decides, so that a run gives the same answer whatever the random start of
// its stack; the arguments and environment take at most a quarter of it.
bool StackLimitAllows(std::size_t bytes);

// True when `count` more file descriptors could be opened now; none stays open.
bool DescriptorsFree(int count);

}  // namespace pinchart
