// The signals that end a run from outside: every POSIX signal whose default
// action ends the process, except SIGKILL and the faults a process raises on
// itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT), held
// with the process's signal mask (the program has one thread).

#include "os/termination_signals.h"

#include <signal.h>

namespace pinchart {

namespace {

constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM, SIGTERM,
                            SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};

// The real-time signals, where the system has them.
#ifdef SIGRTMIN
void AddRealTime(sigset_t& set) {
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&set, sig);
}
#else
void AddRealTime(sigset_t&) {}
#endif

sigset_t mask_before_hold;
int hold_depth = 0;  // holds nest

}  // namespace

HeldTerminationSignals::HeldTerminationSignals() {
    if (hold_depth++ > 0) return;
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : kSignals) sigaddset(&set, sig);
    AddRealTime(set);
    sigprocmask(SIG_BLOCK, &set, &mask_before_hold);
}

HeldTerminationSignals::~HeldTerminationSignals() {
    if (--hold_depth == 0) sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

}  // namespace pinchart
