// The signals that end a run from outside: every signal whose default action
// ends the process, except SIGKILL and the faults a process raises on itself
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT), with every
// real-time one from 32 on. The C library's mask calls leave out the two it
// keeps for its threads (32 and 33), so the mask is set with the system call
// itself; the program has one thread, which no other thread can wait on.

#include "os/termination_signals.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace pinchart {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT,  SIGQUIT,   SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                            SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR};
constexpr int kFirstRealTime = 32, kLastSignal = 64;

// The kernel's signal set: bit n-1 for signal n.
constexpr std::uint64_t Held() {
    std::uint64_t set = 0;
    for (const int sig : kSignals) set |= std::uint64_t{1} << (sig - 1);
    for (int sig = kFirstRealTime; sig <= kLastSignal; ++sig) set |= std::uint64_t{1} << (sig - 1);
    return set;
}

// The mask before the outermost hold; holds nest on the one thread that saves.
std::uint64_t mask_before_hold = 0;
int hold_depth = 0;

void SetMask(int how, const std::uint64_t* set, std::uint64_t* old) {
    ::syscall(SYS_rt_sigprocmask, how, set, old, sizeof *set);
}

}  // namespace

HeldTerminationSignals::HeldTerminationSignals() {
    if (hold_depth++ > 0) return;
    constexpr std::uint64_t held = Held();
    SetMask(SIG_BLOCK, &held, &mask_before_hold);
}

HeldTerminationSignals::~HeldTerminationSignals() {
    if (--hold_depth == 0) SetMask(SIG_SETMASK, &mask_before_hold, nullptr);
}

}  // namespace pinchart
