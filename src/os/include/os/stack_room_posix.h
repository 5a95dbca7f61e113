#pragma once
// The stack-size limit (`ulimit -s`): fontconfig parses its configuration
// with a recursive XML parser and is killed by SIGSEGV where the stack runs
// out.

#include <cstddef>

namespace pinchart {

// True when the limit lets the main thread's stack grow to `bytes`. The
// limit, not the room left below the current frame, decides, so that a run
// gives the same answer whatever the random start of its stack; the
// arguments and environment take at most a quarter of it.
bool StackLimitAllows(std::size_t bytes);

}  // namespace pinchart
