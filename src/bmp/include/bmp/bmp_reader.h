#pragma once
// Windows BMP files into a Dib in the file's own format: an indexed picture
// stays indexed and masks stay masks, so that a chart is saved in it again.

#include <cstdint>
#include <filesystem>
#include <span>

#include "bmp/dib.h"

namespace pinchart {

// Throws EFOpenError when the file cannot be opened or is not a regular file
// (the code EISDIR for a folder, ENODEV for anything else), and the reader's
// own failures (EInvalidGraphic, EReadError, EOSError) when it is not a picture
// that it can read. A 0-byte file gives an empty picture. Run-length pictures
// come back decoded, uncompressed at their own depth; rows that a short file
// does not supply are zero.
Dib ReadBmpFile(const std::filesystem::path& file);

// The same rules for a file already in memory.
Dib ReadBmp(std::span<const std::uint8_t> bytes);

}  // namespace pinchart
