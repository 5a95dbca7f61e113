#pragma once
// BMP files on disk: the codec over a file that the system layer opens, its
// large pixel buffers in the system's own memory, and a save that replaces
// the destination only once it is whole (see ReplacementFile).

#include <filesystem>
#include <optional>

#include "bmp/dib.h"
#include "os/file_identity.h"

namespace pinchart {

// A picture and the file it was read from.
struct LoadedBmp {
    Dib picture;
    FileIdentity file;
};

// Throws EFOpenError when the file cannot be opened or is not a regular file
// (the system's reason for a folder, its own for anything else), and the
// reader's failures (EInvalidGraphic, EReadError, EOSError) when it is not a
// picture that it can read. A 0-byte file gives an empty picture.
LoadedBmp LoadBmpFile(const std::filesystem::path& file);
Dib ReadBmpFile(const std::filesystem::path& file);

// Writes the whole file and puts it in place of the destination only when
// complete, so a failure never leaves a partial file. Throws EFCreateError
// when the destination cannot take the file, before anything is written,
// among others when it is the file `kept` (the picture's own source); and
// EWriteError when the file cannot be written to the end. An empty picture
// writes an empty file.
void WriteBmpFile(const Dib& dib, const std::filesystem::path& file, std::optional<FileIdentity> kept = {});

}  // namespace pinchart
