// Replacing a file on Windows through the steps of replace_steps.h, in the
// order that keeps a whole file under the destination's name at every moment.

#include "os/replace_file.h"

#include "replace_steps.h"

namespace pinchart {

struct ReplacementFile::State {
    replace::WindowsTarget target;
};

ReplacementFile::ReplacementFile(const std::filesystem::path& destination, std::optional<FileIdentity> kept)
    : state_(std::make_unique<State>(State{replace::Resolve(destination, kept)})) {
    replace::CreateHidden(state_->target);
}

ReplacementFile::~ReplacementFile() { replace::Discard(state_->target); }

void ReplacementFile::Write(std::span<const std::uint8_t> bytes) { replace::Write(state_->target, bytes); }

void ReplacementFile::Commit() {
    replace::Flush(state_->target);
    replace::Carry(state_->target);
    replace::Name(state_->target);
}

}  // namespace pinchart
