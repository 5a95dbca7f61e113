#pragma once
// What the FreeType engine gives beyond the metrics and advances: the
// coverage of each glyph placed on a line, for the FreeType painter.

#include <cstdint>
#include <string_view>
#include <vector>

#include "text/font_engine.h"

namespace pinchart {

// One glyph placed on a line: its coverage bitmap and where it stands.
struct PlacedGlyph {
    std::int32_t left = 0;  // of the bitmap, from the text's left edge
    std::int32_t top = 0;   // of the bitmap, in rows above the baseline row
    std::int32_t width = 0;
    std::int32_t rows = 0;
    const std::uint8_t* coverage = nullptr;  // rows x width, 0 (none) to 255 (full)
};

struct TextLayout {
    std::int32_t width = 0;  // sum of the glyphs' advances in whole pixels, as TextWidth
    std::vector<PlacedGlyph> glyphs;  // no entry for blank glyphs; valid until the next call on the engine
};

// Throws EFontError naming the family when no face can be loaded for it.
TextLayout FreeTypeLayout(const FontRequest& font, std::string_view utf8);

}  // namespace pinchart
