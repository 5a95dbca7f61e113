#pragma once
// The events that end a run from outside, held back over the few steps that
// put a complete file in place, so that no file is left under a hidden name.

namespace pinchart {

// Holds the events back while it lives, nested or not; one that arrives
// meanwhile takes effect when the outermost hold goes: every event that
// ends a process from outside, but for a hard kill. The faults a process
// raises on itself are not held.
class HeldTerminationSignals {
public:
    HeldTerminationSignals();
    ~HeldTerminationSignals();
    HeldTerminationSignals(const HeldTerminationSignals&) = delete;
    HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;
};

}  // namespace pinchart
