#pragma once
// The text engine: the metrics and advances of a font request, as the
// platform's own text drawing gives them. A face is loaded once per run.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace pinchart {

struct FontRequest {
    std::string family;   // a family name; an unknown one falls back to the face choice's nearest
    std::int32_t height = 0;  // negative: em height in pixels; positive: cell height; 0: em height 12
    bool bold = false;    // weight 700; embolden a regular face when no bold one exists
    bool italic = false;  // slant; shear an upright face when no italic one exists
    bool underline = false;  // drawn by the painter from the metrics' bar
    bool strikeout = false;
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

class FontEngine {
public:
    // The run's one engine; it starts with the first request.
    static FontEngine& Instance();

    // Each throws EFontError naming the family when no face can be loaded for
    // it or the engine cannot start, and EOutOfMemory when too little memory
    // is left to choose a face safely.
    FontMetrics Metrics(const FontRequest& font);
    std::int32_t TextWidth(const FontRequest& font, std::string_view utf8);

    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    // The system's own engine, for the parts of the text layer made for it.
    struct Impl;
    Impl& System() { return *impl_; }

private:
    FontEngine();
    std::unique_ptr<Impl> impl_;
};

}  // namespace pinchart
