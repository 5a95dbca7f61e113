#include "canvas/canvas.h"

#include <algorithm>
#include <limits>

#include "canvas/pixel_codec.h"
#include "raster/raster.h"

namespace pinchart {

namespace {

std::uint8_t Mix(std::uint8_t ground, std::uint8_t ink, std::uint32_t coverage) {
    return static_cast<std::uint8_t>((ground * (255 - coverage) + ink * coverage + 127) / 255);
}

TColor Blend(TColor ground, TColor ink, std::uint32_t coverage) {
    return Rgb(Mix(RedOf(ground), RedOf(ink), coverage), Mix(GreenOf(ground), GreenOf(ink), coverage),
               Mix(BlueOf(ground), BlueOf(ink), coverage));
}

Extent ExtentOf(const Dib& picture) {
    if (picture.Empty()) return {};
    return {picture.width, static_cast<std::int32_t>(picture.AbsHeight())};
}

void FillSpans(PixelCodec& codec, const std::vector<Span>& spans, TColor color) {
    const std::uint32_t stored = codec.Encode(color);
    for (const Span& span : spans) codec.Fill(span, stored);
}

// Glyph coverage blends the ink over what lies beneath, in the picture's own format.
void DrawGlyphs(PixelCodec& codec, Extent clip, const TextLayout& layout, std::int64_t left,
                std::int64_t baseline, TColor ink) {
    const std::uint32_t solid = codec.Encode(ink);
    for (const PlacedGlyph& glyph : layout.glyphs) {
        for (std::int32_t row = 0; row < glyph.rows; ++row) {
            const std::int64_t y = baseline - glyph.top + row;
            if (y < 0 || y >= clip.height) continue;
            const std::uint8_t* coverage = glyph.coverage + std::size_t(row) * std::size_t(glyph.width);
            for (std::int32_t col = 0; col < glyph.width; ++col) {
                const std::int64_t x = left + glyph.left + col;
                if (coverage[col] == 0 || x < 0 || x >= clip.width) continue;
                const auto px = static_cast<std::int32_t>(x), py = static_cast<std::int32_t>(y);
                if (coverage[col] == 255) {
                    codec.Put(px, py, solid);
                } else {
                    const TColor ground = codec.Decode(codec.Get(px, py));
                    codec.Put(px, py, codec.Encode(Blend(ground, ink, coverage[col])));
                }
            }
        }
    }
}

}  // namespace

TColor ResolveColor(TColor color) {
    if (!IsSystemColor(color)) return color;
    // Window text is the only system colour in play; others fall back to it too.
    return Settings().window_text;
}

TFont::TFont() : name_(Settings().default_face), height_(FontHeightForSize(8, Settings().pixels_per_inch)) {}

std::int32_t TFont::Size() const {
    // The inverse of FontHeightForSize, rounded the same way.
    const std::int64_t ppi = PixelsPerInch();
    const std::int64_t product = -std::int64_t{height_} * 72;
    const std::int64_t magnitude = ((product < 0 ? -product : product) + ppi / 2) / ppi;
    return static_cast<std::int32_t>(product < 0 ? -magnitude : magnitude);
}

void TFont::SetSize(std::int32_t points) { height_ = FontHeightForSize(points, PixelsPerInch()); }

void TCanvas::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const Extent clip = ExtentOf(picture_);
    if (clip.width == 0 || clip.height == 0) return;
    const EllipseSpans spans = RasterEllipse(x1, y1, x2, y2, std::max(Pen.Width(), 1), clip);
    PixelCodec codec(picture_);
    if (Brush.Style() == bsSolid) FillSpans(codec, spans.interior, ResolveColor(Brush.Color()));
    FillSpans(codec, spans.outline, ResolveColor(Pen.Color()));
}

void TCanvas::LineTo(std::int32_t x, std::int32_t y) {
    const TPoint from = pen_pos_;
    pen_pos_ = {x, y};
    const Extent clip = ExtentOf(picture_);
    if (clip.width == 0 || clip.height == 0) return;
    const std::int32_t width = std::max(Pen.Width(), 1);
    const std::vector<Span> spans = width == 1 ? RasterLine(from.X, from.Y, x, y, clip)
                                               : RasterStroke(from.X, from.Y, x, y, width, clip);
    PixelCodec codec(picture_);
    FillSpans(codec, spans, ResolveColor(Pen.Color()));
}

FontRequest TCanvas::CurrentFont() const {
    return {Font.Name(), Font.Height(), Font.Style().Contains(fsBold), Font.Style().Contains(fsItalic)};
}

std::int32_t TCanvas::TextWidth(std::string_view text) const {
    if (text.empty()) return 0;
    return FontEngine::Instance().TextWidth(CurrentFont(), text);
}

std::int32_t TCanvas::TextHeight(std::string_view /*text*/) const {
    return FontEngine::Instance().Metrics(CurrentFont()).CellHeight();
}

void TCanvas::FillRect(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, TColor color) {
    const Extent clip = ExtentOf(picture_);
    x1 = std::max<std::int64_t>(x1, 0), y1 = std::max<std::int64_t>(y1, 0);
    x2 = std::min<std::int64_t>(x2, clip.width), y2 = std::min<std::int64_t>(y2, clip.height);
    if (x1 >= x2 || y1 >= y2) return;
    PixelCodec codec(picture_);
    const std::uint32_t stored = codec.Encode(color);
    for (auto y = y1; y < y2; ++y) {
        codec.Fill({static_cast<std::int32_t>(y), static_cast<std::int32_t>(x1), static_cast<std::int32_t>(x2)},
                   stored);
    }
}

void TCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
    FontEngine& engine = FontEngine::Instance();
    const FontRequest font = CurrentFont();
    const FontMetrics metrics = engine.Metrics(font);
    const TextLayout layout = engine.Layout(font, text);
    const std::int64_t left = x, top = y, right = left + layout.width;
    pen_pos_ = {static_cast<std::int32_t>(std::min<std::int64_t>(right, std::numeric_limits<std::int32_t>::max())), y};

    if (Brush.Style() == bsSolid) FillRect(left, top, right, top + metrics.CellHeight(), ResolveColor(Brush.Color()));
    const Extent clip = ExtentOf(picture_);
    if (clip.width == 0 || clip.height == 0) return;

    const TColor ink = ResolveColor(Font.Color());
    const std::int64_t baseline = top + metrics.ascent;
    PixelCodec codec(picture_);
    DrawGlyphs(codec, clip, layout, left, baseline, ink);
    if (Font.Style().Contains(fsUnderline)) {
        const std::int64_t bar = baseline + metrics.underline_position;
        FillRect(left, bar, right, bar + metrics.underline_thickness, ink);
    }
    if (Font.Style().Contains(fsStrikeOut)) {
        const std::int64_t bar = baseline - metrics.strikeout_position;
        FillRect(left, bar, right, bar + metrics.strikeout_thickness, ink);
    }
}

}  // namespace pinchart
