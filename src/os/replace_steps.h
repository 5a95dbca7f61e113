#pragma once
// The steps of a replacement, in the order ReplacementFile takes them; each
// system's folder holds its own calls for them, over a target of its own.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "os/file_identity.h"

namespace pinchart {

struct ReplaceTarget;  // the checked destination and the new file, as the system knows them
struct ReplaceTargetDeleter {
    void operator()(ReplaceTarget* target) const noexcept;
};
using ReplaceTargetPtr = std::unique_ptr<ReplaceTarget, ReplaceTargetDeleter>;

// Checks the destination as an overwrite would, and whatever would refuse
// the final rename; throws EFCreateError before anything is written. The file
// `kept` is never replaced.
ReplaceTargetPtr Resolve(const std::filesystem::path& destination, std::optional<FileIdentity> kept);
// Makes the new file in the destination's folder, readable by its owner alone
// where it replaces a file. True when it has its hidden name from the start:
// the caller then holds the termination signals until Name or Discard.
bool CreateHidden(ReplaceTarget& target);
// Throws EWriteError.
void Write(ReplaceTarget& target, std::span<const std::uint8_t> bytes);
// Forces the data to the device; throws EWriteError.
void Flush(ReplaceTarget& target);
// Gives the new file what the old one grants, as far as the process may, and
// only then widens it; what cannot be carried leaves it narrower, or throws
// EFCreateError where the system cannot make it so.
void Carry(ReplaceTarget& target);
// Puts the complete file under the destination's name with one rename over
// the old file (a new chart may simply take the name); refuses a folder or
// other non-regular file that appeared there. Call with the signals held.
void Name(ReplaceTarget& target);
// Forces the folder's new entry for the file to the device, once it is in
// place; throws EWriteError.
void FlushFolder(ReplaceTarget& target);
// Removes the new file, complete or not. Call with the signals held.
void Discard(ReplaceTarget& target) noexcept;

}  // namespace pinchart
