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

// The new content goes to a hidden temporary file in the destination's folder
// and is put in place at the end. Linux: a file with no name (O_TMPFILE),
// linked into place, swapped with an existing file (renameat2
// RENAME_EXCHANGE); the kernel resolves the name as a plain overwrite would,
// and the old file's owner, group, bits, extended attributes and access list
// are carried over where the process may set them.
// Windows: a hidden file, marked to be deleted when its handle closes until
// it is complete, flushed, given the old file's attributes, access list and
// creation time, then renamed over the destination in one step.
//
// Either way, what concerns the destination is checked before anything is
// written, and a file the process may not overwrite is refused.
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
    // file cannot be closed, EFCreateError when it cannot be put in place.
    void Commit();

    struct State;  // the system's handles and names

private:
    std::unique_ptr<State> state_;
};

}  // namespace pinchart
