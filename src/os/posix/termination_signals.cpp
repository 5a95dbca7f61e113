// Every signal is held but the faults a process raises on itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT) and those no mask holds
// (SIGKILL, SIGSTOP), with the process's signal mask: the program has one
// thread.

#include "os/termination_signals.h"

#include <signal.h>

namespace pinchart {

namespace {

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

sigset_t mask_before_hold;
int hold_depth = 0;  // holds nest

}  // namespace

HeldTerminationSignals::HeldTerminationSignals() {
    if (hold_depth++ > 0) return;
    sigset_t set;
    sigfillset(&set);
    for (const int sig : kFaults) sigdelset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
}

HeldTerminationSignals::~HeldTerminationSignals() {
    if (--hold_depth == 0) sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

}  // namespace pinchart
