#pragma once
// Writing text into a picture, as the platform's own text drawing draws it,
// with the very font that the engine measures with.

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/color.h"
#include "bmp/dib.h"
#include "text/font_engine.h"

namespace pinchart {

// Writes utf8 with the top left corner of its cell at (x, y), clipped to the
// picture: when `ground` is set, the cell box (TextWidth x TextHeight) is
// first filled with it; then the glyphs, and the underline and strike-out the
// request asks for, in `ink`.
void PaintText(Dib& picture, std::int32_t x, std::int32_t y, std::string_view utf8, const FontRequest& font,
               TColor ink, std::optional<TColor> ground);

}  // namespace pinchart
