#pragma once
// Windows BMP files into a Dib in the file's own format: an indexed picture
// stays indexed and masks stay masks, so that a chart is saved in it again.

#include <cstdint>
#include <span>

#include "bmp/byte_source.h"
#include "bmp/dib.h"
#include "bmp/pixel_buffer.h"

namespace pinchart {

// Throws EInvalidGraphic or EReadError when the source does not hold a
// picture that the reader can read, and what `memory` refuses with when the
// picture is too large to hold. An empty source gives an empty picture.
// Run-length pictures come back decoded, uncompressed at their own depth;
// rows that a short source does not supply are zero.
Dib ReadBmp(ByteSource& source, const PixelMemory& memory);

// The same rules for a file already in memory, its pixels on the heap.
Dib ReadBmp(std::span<const std::uint8_t> bytes);

}  // namespace pinchart
