#pragma once
// The events that end a run from outside, held back over the few steps that
// put a complete file in place, so that no file is left under a hidden name.

namespace pinchart {

// Holds the events back while it lives, nested or not; one that arrives
// meanwhile takes effect when the outermost hold goes. Linux: every signal
// whose default action ends the process, except SIGKILL and the faults a
// process raises on itself. Windows: Ctrl+C, Ctrl+Break, closing the console,
// logging off and shutting down; the process ends once the steps are done.
class HeldTerminationSignals {
public:
    HeldTerminationSignals();
    ~HeldTerminationSignals();
    HeldTerminationSignals(const HeldTerminationSignals&) = delete;
    HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;
};

}  // namespace pinchart
