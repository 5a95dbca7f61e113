// Every signal is held but the faults a process raises on itself (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT) and those no mask holds
// (SIGKILL, SIGSTOP). The C library's mask calls leave out the two signals it
// keeps for its threads (32 and 33), so the mask is set with the system call
// itself: the program has one thread, which no other thread waits on.

#include "os/termination_signals.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>

namespace pinchart {

namespace {

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};

// The kernel's signal set: bit n-1 for signal n.
constexpr std::uint64_t Held() {
    std::uint64_t set = ~std::uint64_t{0};
    for (const int sig : kFaults) {
        set &= ~(std::uint64_t{1} << (sig - 1));
    }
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
