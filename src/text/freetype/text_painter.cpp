// Text from the FreeType engine's glyph coverage, blended over the picture
// in its own pixel format; the box and the bars are plain fills.

#include "text/text_painter.h"

#include <algorithm>

#include "base/rounding.h"
#include "bmp/pixel_codec.h"
#include "freetype/layout.h"

namespace pinchart {

namespace {

// The two weights add up to 255, so the result stays within a byte as long as coverage is at most
// 255; above that the unsigned subtraction would wrap. Ground 200, ink 0 and coverage 64 give 200
// * 191 / 255 = 149.8, stored as 150.
std::uint8_t Mix(std::uint8_t ground, std::uint8_t ink, std::uint32_t coverage) {
    return static_cast<std::uint8_t>(MulDivRound(ground * (255 - coverage) + ink * coverage, 1, 255));
}

TColor Blend(TColor ground, TColor ink, std::uint32_t coverage) {
    return Rgb(Mix(RedOf(ground), RedOf(ink), coverage), Mix(GreenOf(ground), GreenOf(ink), coverage),
               Mix(BlueOf(ground), BlueOf(ink), coverage));
}

// The picture's width and height, where drawing stops.
struct Clip {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Fills columns x1 to x2 and rows y1 to y2, the end ones excluded. Clamping to the picture comes
// before the narrowing casts, so they cannot lose bits, and a box wholly outside ends up empty and
// is skipped.
void FillBox(PixelCodec& codec, Clip clip, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
             TColor color) {
    x1 = std::max<std::int64_t>(x1, 0), y1 = std::max<std::int64_t>(y1, 0);
    x2 = std::min<std::int64_t>(x2, clip.width), y2 = std::min<std::int64_t>(y2, clip.height);
    if (x1 >= x2 || y1 >= y2) return;
    const std::uint32_t stored = codec.Encode(color);
    for (auto y = y1; y < y2; ++y) {
        codec.Fill({static_cast<std::int32_t>(y), static_cast<std::int32_t>(x1), static_cast<std::int32_t>(x2)},
                   stored);
    }
}

// Glyph coverage blends the ink over what lies beneath, in the picture's own format.
void DrawGlyphs(PixelCodec& codec, Clip clip, const TextLayout& layout, std::int64_t left,
                std::int64_t baseline, TColor ink) {
    const std::uint32_t solid = codec.Encode(ink);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        for (std::int32_t row = 0; row < glyph.rows; ++row) {
            // A top of 9 on baseline 20 puts the bitmap's first row at 11, and its row 9 on the
            // baseline row.
            const std::int64_t y = baseline - glyph.top + row;
            if (y < 0 || y >= clip.height) continue;
            const std::uint8_t* coverage = glyph.coverage + std::size_t(row) * std::size_t(glyph.width);
            for (std::int32_t col = 0; col < glyph.width; ++col) {
                const std::int64_t x = left + glyph.left + col;
                if (coverage[col] == 0 || x < 0 || x >= clip.width) continue;
                const auto px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
                // Full coverage would blend to the ink itself, so the pixel is written without
                // being read.
                if (coverage[col] == 255) {
                    codec.Put(px, py, solid);
                } else {
                    // Read back from the picture, so where glyphs overlap the later one blends
                    // over the earlier.
                    const TColor under = codec.Decode(codec.Get(px, py));
                    codec.Put(px, py, codec.Encode(Blend(under, ink, coverage[col])));
                }
            }
        }
    }
}

}  // namespace

void PaintText(Dib& picture, std::int32_t x, std::int32_t y, std::string_view utf8, const FontRequest& font,
               TColor ink, std::optional<TColor> ground) {
    FontEngine& engine = FontEngine::Instance();
    const FontMetrics metrics = engine.Metrics(font);
    // Comes after the metrics, because the placed glyphs last only until the next call on the
    // engine.
    const TextLayout layout = FreeTypeLayout(font, utf8);
    // Tested after the font calls, so a family that cannot be loaded throws even for an empty
    // picture.
    if (picture.Empty()) return;
    const Clip clip{picture.width, picture.AbsHeight()};
    PixelCodec codec(picture);
    const std::int64_t left = x, top = y, right = left + layout.width;
    // Filled before the glyphs, which blend with it; without a ground they blend with the picture
    // as it stands.
    if (ground) FillBox(codec, clip, left, top, right, top + metrics.CellHeight(), *ground);

    const std::int64_t baseline = top + metrics.ascent;
    DrawGlyphs(codec, clip, layout, left, baseline, ink);
    if (font.underline) {
        const std::int64_t bar = baseline + metrics.underline_position;
        FillBox(codec, clip, left, bar, right, bar + metrics.underline_thickness, ink);
    }
    if (font.strikeout) {
        // Strike-out positions count upwards from the baseline and underline positions downwards,
        // hence the minus here.
        const std::int64_t bar = baseline - metrics.strikeout_position;
        FillBox(codec, clip, left, bar, right, bar + metrics.strikeout_thickness, ink);
    }
}

}  // namespace pinchart
