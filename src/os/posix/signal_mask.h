#pragma once
// The process's signal mask, set by the call that reaches every signal the
// system has: the program has one thread, so the process's mask is its own.

#include <signal.h>

#include <span>

namespace pinchart {

// Holds every signal but `kept`; returns the mask before.
sigset_t HoldAllBut(std::span<const int> kept);
void RestoreMask(const sigset_t& mask);

}  // namespace pinchart
