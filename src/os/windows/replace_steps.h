#pragma once
// The steps that put a new file in place of another on Windows, each over the
// target that the first one finds: everything about the destination checked
// before anything is written, the new content in a hidden file beside it,
// flushed, given what the old file carried, then put in place with one rename
// over the old name. A name that is renamed over holds the old file or the
// new one at every moment, so a hard kill cannot leave it empty.

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "carried_attributes.h"
#include "os/file_identity.h"
#include "unique_handle.h"

namespace pinchart::replace {

struct WindowsTarget {
    std::filesystem::path chart;           // the name as given, for failure lines
    std::wstring destination;              // the file to replace: full, long form, a link followed
    std::optional<CarriedAttributes> old;  // what the file there carries; none for a new file
    std::wstring hidden;                   // full path of the hidden file
    UniqueHandle file;                     // the hidden file, open until it takes the name
};

// Refuses, with EFCreateError naming `destination`, what would refuse a plain
// overwrite (a read-only file, a folder, a missing folder, a file that
// another program holds open without sharing reading, writing and deletion)
// and the file `kept`; follows a link to the file it leads to.
WindowsTarget Resolve(const std::filesystem::path& destination, std::optional<FileIdentity> kept);

// Makes the hidden file beside the destination, marked to be deleted when its
// handle closes, so that a run ended while writing leaves nothing of it.
void CreateHidden(WindowsTarget& target);

// Throws EWriteError when the bytes cannot all be written or flushed to the device.
void Write(WindowsTarget& target, std::span<const std::uint8_t> bytes);
void Flush(WindowsTarget& target);

// Gives the hidden file the old file's attributes, creation time and access
// list, or a new file's attributes; throws EFCreateError where it cannot.
void Carry(WindowsTarget& target);

// Renames the hidden file over the destination; throws EFCreateError, with the
// hidden file removed, where it cannot.
void Name(WindowsTarget& target);

// Removes the hidden file, unless it has taken the destination's name.
void Discard(WindowsTarget& target) noexcept;

}  // namespace pinchart::replace
