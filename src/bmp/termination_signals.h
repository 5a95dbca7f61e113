#pragma once
// The signals that end a run from outside: every signal whose default action
// ends the process, except SIGKILL and the faults a process raises on itself
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT). They are held
// back over a few steps that must not be cut, and a handler can remove one
// named temporary file before such a signal ends the process.

#include <csignal>
#include <string>

namespace pinchart {

// Holds the signals back while it lives; one that arrives meanwhile is
// delivered when it goes.
class HeldTerminationSignals {
public:
    HeldTerminationSignals();
    ~HeldTerminationSignals();
    HeldTerminationSignals(const HeldTerminationSignals&) = delete;
    HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;

private:
    sigset_t previous_;
};

// From now until DisarmRemoval, a signal that ends the process first removes
// `name` in the folder `folder`. Call with the signals held. A signal the
// process ignores stays ignored.
void ArmRemoval(int folder, const std::string& name);
void DisarmRemoval();

}  // namespace pinchart
