#pragma once
// Faces resolved through fontconfig and rendered with FreeType: metrics,
// advances and glyph coverage for one font request. The library and every
// face are opened once per run and cached.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pinchart {

struct FontRequest {
    std::string family;   // a fontconfig family name
    std::int32_t height = 0;  // negative: em height in pixels; positive: cell height
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

struct FontMetrics {
    std::int32_t ascent = 0;   // cell top to baseline, internal leading included
    std::int32_t descent = 0;  // baseline to cell bottom
    std::int32_t underline_position = 0;  // pixels below the baseline of the line's top row
    std::int32_t underline_thickness = 1;
    std::int32_t strikeout_position = 0;  // pixels above the baseline of the line's top row
    std::int32_t strikeout_thickness = 1;
    std::int32_t CellHeight() const { return ascent + descent; }
};

// One glyph placed on a line: its coverage bitmap and where it stands.
struct PlacedGlyph {
    std::int32_t left = 0;  // of the bitmap, from the text's left edge
    std::int32_t top = 0;   // of the bitmap, above the baseline
    std::int32_t width = 0;
    std::int32_t rows = 0;
    const std::uint8_t* coverage = nullptr;  // rows x width, 0 (none) to 255 (full)
};

struct TextLayout {
    std::int32_t width = 0;  // sum of the glyphs' advances in whole pixels
    std::vector<PlacedGlyph> glyphs;  // valid until the next call on the engine
};

class FontEngine {
public:
    // The run's one engine; throws EFontError when FreeType or fontconfig cannot start.
    static FontEngine& Instance();

    // Throw EFontError naming the family when no face can be loaded for it.
    FontMetrics Metrics(const FontRequest& font);
    std::int32_t TextWidth(const FontRequest& font, std::string_view utf8);
    TextLayout Layout(const FontRequest& font, std::string_view utf8);

    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

private:
    FontEngine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pinchart
