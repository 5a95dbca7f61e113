#pragma once
// A Dib out as a Windows BMP file in its own format and header kind, put in
// place of the destination only once it is whole.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "bmp/dib.h"

namespace pinchart {

// Writes the whole file and puts it in place of the destination only when
// complete (see ReplacementFile), so a failure never leaves a partial file.
// Throws EFCreateError when the destination cannot take the file, before
// anything is written, and EWriteError when the file cannot be written to
// the end. An empty picture writes an empty file.
void WriteBmpFile(const Dib& dib, const std::filesystem::path& file);

// The bytes that WriteBmpFile writes.
std::vector<std::uint8_t> EncodeBmp(const Dib& dib);

}  // namespace pinchart
