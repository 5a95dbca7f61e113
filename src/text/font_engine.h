#pragma once
// Faces resolved through fontconfig and rendered with FreeType: metrics,
// advances and glyph coverage for one font request. The library and every
// face are opened once per run and cached, and so is every rendered glyph.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pinchart {

// How glyph edges are drawn: kDefault follows the face's gasp table (grey
// unless the table asks for bilevel at that size); the others force a mode.
enum class FontQuality : std::uint8_t { kDefault, kNonAntialiased, kAntialiased };

struct FontRequest {
    std::string family;   // a fontconfig family name; an unknown one falls back as fontconfig decides
    std::int32_t height = 0;  // negative: em height in pixels; positive: cell height; 0: em height 12
    bool bold = false;    // weight 700; embolden a regular face when no bold one exists
    bool italic = false;  // slant; shear an upright face when no italic one exists
    bool underline = false;  // drawn by the painter from the metrics' bar
    bool strikeout = false;
    FontQuality quality = FontQuality::kDefault;
    friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

// Rows are counted from the baseline row, the first row below the glyph bodies:
// it lies `ascent` rows below the top of the cell.
struct FontMetrics {
    std::int32_t ascent = 0;   // cell top to baseline row, internal leading included
    std::int32_t descent = 0;  // baseline row to cell bottom (rows from it downwards)
    std::int32_t underline_position = 0;  // the bar's top row: baseline row + this
    std::int32_t underline_thickness = 1;
    std::int32_t strikeout_position = 0;  // the bar's top row: baseline row - this
    std::int32_t strikeout_thickness = 1;
    std::int32_t CellHeight() const { return ascent + descent; }
};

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

// What a request resolved to, for diagnostics and tests.
struct FaceInfo {
    std::string file;  // the face file that fontconfig chose
    std::int32_t index = 0;  // of the face within the file
    std::int32_t pixels_per_em = 0;  // rounded to whole pixels
    std::int32_t gasp_flags = -1;    // of the face at that size; -1: no gasp table
    bool bilevel = false;            // outline glyphs rendered with coverage 0 or 255 only
    bool strike = false;             // the face has an embedded bitmap strike at this size
    bool synthetic_bold = false;
    bool synthetic_italic = false;
};

class FontEngine {
public:
    // The run's one engine. FreeType and fontconfig start with the first request.
    static FontEngine& Instance();

    // Each throws EFontError naming the family when no face can be loaded for
    // it or the engine cannot start, and EOutOfMemory when too little memory
    // is left to start fontconfig or match a face safely.
    FontMetrics Metrics(const FontRequest& font);
    std::int32_t TextWidth(const FontRequest& font, std::string_view utf8);
    TextLayout Layout(const FontRequest& font, std::string_view utf8);
    FaceInfo Face(const FontRequest& font);

    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

private:
    FontEngine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pinchart
