// The replacement's steps, driven in the same order on every system, with the
// termination signals held wherever one would leave the new file under its
// hidden name.

#include "os/replace_file.h"

#include <optional>

#include "os/termination_signals.h"
#include "replace_steps.h"

namespace pinchart {

struct ReplacementFile::State {
    ReplaceTargetPtr target;
    std::optional<HeldTerminationSignals> held;  // from a hidden name's start to its end
    bool placed = false;  // under its name, or removed: nothing left to discard
};

ReplacementFile::ReplacementFile(const std::filesystem::path& destination, std::optional<FileIdentity> kept)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.target = Resolve(destination, kept);
    // A signal between creating a named file and the hold would leave it.
    const HeldTerminationSignals held;
    if (CreateHidden(*s.target)) s.held.emplace();
}

ReplacementFile::~ReplacementFile() {
    State& s = *state_;
    if (s.placed) return;
    const HeldTerminationSignals held;
    Discard(*s.target);
}

void ReplacementFile::Write(std::span<const std::uint8_t> bytes) { pinchart::Write(*state_->target, bytes); }

void ReplacementFile::Commit() {
    State& s = *state_;
    Flush(*s.target);
    Carry(*s.target);
    {
        // A failure removes the file before a held signal is let through.
        const HeldTerminationSignals held;
        try {
            Name(*s.target);
        } catch (...) {
            Discard(*s.target);
            s.placed = true;
            throw;
        }
        s.placed = true;
    }
    s.held.reset();
    // Only then does the name survive a power cut; a failure leaves the new file in place.
    FlushFolder(*s.target);
}

}  // namespace pinchart
