#pragma once
// A Dib out as a Windows BMP file.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "bmp/dib.h"

namespace pinchart {

// Writes the whole file beside its destination and renames it into place
// only when complete, so a failure never leaves a partial file behind.
// Throws EFCreateError when the file cannot be created, EWriteError when it
// cannot be written to the end. An empty picture writes an empty file.
void WriteBmpFile(const Dib& dib, const std::filesystem::path& file);

// The bytes that WriteBmpFile writes.
std::vector<std::uint8_t> EncodeBmp(const Dib& dib);

}  // namespace pinchart
