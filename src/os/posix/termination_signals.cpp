// Every signal is held but the faults a process raises on itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT) and those no mask holds
// (SIGKILL, SIGSTOP).

#include "os/termination_signals.h"

#include "posix/signal_mask.h"

namespace pinchart {

namespace {

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

// The mask before the outermost hold; holds nest on the one thread that saves.
sigset_t mask_before_hold;
int hold_depth = 0;

}  // namespace

HeldTerminationSignals::HeldTerminationSignals() {
    if (hold_depth++ == 0) mask_before_hold = HoldAllBut(kFaults);
}

HeldTerminationSignals::~HeldTerminationSignals() {
    if (--hold_depth == 0) RestoreMask(mask_before_hold);
}

}  // namespace pinchart
