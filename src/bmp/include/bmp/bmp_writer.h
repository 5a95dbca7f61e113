#pragma once
// A Dib out as a Windows BMP file in its own format and header kind.

#include <cstdint>
#include <vector>

#include "bmp/byte_source.h"
#include "bmp/dib.h"

namespace pinchart {

// Writes the whole file to `sink`, the head and then the rows straight from
// the picture's buffer. Throws EWriteError when the picture cannot be
// written as a BMP file, and what the sink throws. An empty picture writes
// nothing.
void WriteBmp(const Dib& dib, ByteSink& sink);

// The bytes that WriteBmp writes.
std::vector<std::uint8_t> EncodeBmp(const Dib& dib);

}  // namespace pinchart
