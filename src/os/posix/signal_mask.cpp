/*
 * Blocks signals, and later puts back the mask saved beforehand.
 */
#include "posix/signal_mask.h"

namespace pinchart {

sigset_t HoldAllBut(std::span<const int> kept) {
    sigset_t set, before;
    sigfillset(&set);
    for (const int sig : kept) sigdelset(&set, sig);
    // SIG_BLOCK only adds to the mask: a `kept` signal already blocked stays blocked.
    sigprocmask(SIG_BLOCK, &set, &before);
    return before;
}

void RestoreMask(const sigset_t& mask) { sigprocmask(SIG_SETMASK, &mask, nullptr); }

}  // namespace pinchart
