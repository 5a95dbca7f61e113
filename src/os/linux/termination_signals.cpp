// The signals that end a run from outside: every signal whose default action
// ends the process, except SIGKILL and the faults a process raises on itself
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT). They are held
// back with the thread's signal mask, and a handler removes one named
// temporary file before such a signal ends the process.

#include "os/termination_signals.h"

#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <csignal>

#include "removal_on_signal.h"

namespace pinchart {

namespace {

// Those whose default action ends the process, the real-time ones aside.
// SIGPIPE and SIGXFSZ are here too, for a process that does not ignore them.
constexpr std::array kSignals{SIGHUP,  SIGINT,    SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                              SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR};

// The real-time signals all end the process by default; their range is known
// only at run time, since the C library keeps a few for itself.
template <class Fn>
void ForEachSignal(Fn fn) {
    for (const int sig : kSignals) fn(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) fn(sig);
}

// Read by the handler, so plain storage written only with the signals held.
std::array<char, 256> removal_name{};
int removal_folder = -1;
volatile std::sig_atomic_t removal_armed = 0;
bool handlers_installed = false;
// The mask before the outermost hold; holds nest on the one thread that saves.
sigset_t mask_before_hold;
int hold_depth = 0;

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    ForEachSignal([&set](int sig) { sigaddset(&set, sig); });
    return set;
}

extern "C" void RemoveThenEnd(int sig) {
    if (removal_armed != 0) ::unlinkat(removal_folder, removal_name.data(), 0);
    removal_armed = 0;
    // The signal is blocked inside its handler: it ends the process on return.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void InstallHandlers() {
    if (handlers_installed) return;
    handlers_installed = true;
    ForEachSignal([](int sig) {
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
        struct sigaction action {};
        action.sa_handler = RemoveThenEnd;
        // One signal at a time: a second one waits until the file is gone.
        action.sa_mask = TerminationSet();
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    });
}

}  // namespace

HeldTerminationSignals::HeldTerminationSignals() {
    if (hold_depth++ > 0) return;
    const sigset_t set = TerminationSet();
    pthread_sigmask(SIG_BLOCK, &set, &mask_before_hold);
}

HeldTerminationSignals::~HeldTerminationSignals() {
    if (--hold_depth == 0) pthread_sigmask(SIG_SETMASK, &mask_before_hold, nullptr);
}

void ArmRemoval(int folder, const std::string& name) {
    InstallHandlers();
    const std::size_t n = std::min(name.size(), removal_name.size() - 1);
    std::memcpy(removal_name.data(), name.data(), n);
    removal_name[n] = '\0';
    removal_folder = folder;
    removal_armed = 1;
}

void DisarmRemoval() { removal_armed = 0; }

}  // namespace pinchart
