#pragma once
// A file that takes the place of another only once it is complete, so an
// earlier file stays whole until then and an interrupted run leaves no partial
// file under its name.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "os/file_identity.h"

namespace pinchart {

// The reason given when a file would replace the picture it was drawn from.
inline constexpr const char* kIsTheSourceReason = "Is the file the picture was loaded from";

// The new content goes to a file in the destination's folder that no other
// name shows (hidden, or with no name at all), readable by its owner alone
// while it replaces a file. Once complete it is forced to the device, given
// what the old file grants (its owner, group, bits and the like, where the
// process may set them, and never more), then put in place with one rename
// over the old file: after a crash or power cut the name holds the old file
// or the whole new one. The events that end a run from outside are held
// wherever one would leave the hidden file behind.
//
// What concerns the destination is checked before anything is written, and
// a file the process may not overwrite is refused.
class ReplacementFile {
public:
    // Checks the destination and opens the new file; throws EFCreateError
    // naming `destination` when either cannot be done, before anything is
    // written. The file `kept` (the picture's own source) is never replaced.
    explicit ReplacementFile(const std::filesystem::path& destination, std::optional<FileIdentity> kept = {});
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Throws EWriteError when the bytes cannot all be written.
    void Write(std::span<const std::uint8_t> bytes);
    // Puts the file in place of the destination. Throws EWriteError when the
    // file cannot be flushed or closed, EFCreateError when it cannot be put in
    // place (a folder or other file that is not a regular one came to the
    // destination's name: that stays as it is). On failure the destination
    // is as it was and the new file is gone, except where the folder cannot
    // be flushed once the file is in place (EWriteError, the new file named).
    void Commit();

    struct State;  // the steps' target and the events held

private:
    std::unique_ptr<State> state_;
};

}  // namespace pinchart
