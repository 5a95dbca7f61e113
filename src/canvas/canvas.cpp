/*
 * Turns each drawing call into pixels of the picture that the canvas refers to. Shapes become
 * lists of horizontal spans, clipped to the picture's extent and filled with one encoded colour,
 * while text goes to the text painter. Pen, brush and font are read anew at every call. LineTo
 * starts at the shared pen position, which LineTo, MoveTo and TextOut all move.
 */
#include "canvas/canvas.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "bmp/pixel_codec.h"
#include "raster/raster.h"
#include "text/text_painter.h"

namespace pinchart {

namespace {

Extent ExtentOf(const Dib& picture) {
    if (picture.Empty()) return {};
    return {picture.width, static_cast<std::int32_t>(picture.AbsHeight())};
}

void FillSpans(PixelCodec& codec, const std::vector<Span>& spans, TColor color) {
    const std::uint32_t stored = codec.Encode(color);
    for (const Span& span : spans) codec.Fill({span.y, span.x_begin, span.x_end}, stored);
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
    return static_cast<std::int32_t>(MulDivRound(-std::int64_t{height_}, 72, PixelsPerInch()));
}

void TFont::SetSize(std::int32_t points) { height_ = FontHeightForSize(points, PixelsPerInch()); }

void TCanvas::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const Extent clip = ExtentOf(picture_);
    if (clip.width == 0 || clip.height == 0) return;
    const EllipseSpans spans = RasterEllipse(x1, y1, x2, y2, std::max(Pen.Width(), 1), clip);
    PixelCodec codec(picture_);
    // The interior goes first, so the outline wins wherever the two share a pixel.
    if (Brush.Style() == bsSolid) FillSpans(codec, spans.interior, ResolveColor(Brush.Color()));
    FillSpans(codec, spans.outline, ResolveColor(Pen.Color()));
}

void TCanvas::LineTo(std::int32_t x, std::int32_t y) {
    const TPoint from = pen_pos_;
    // The pen moves before the empty-picture check, so the position follows the calls even when
    // nothing can be drawn.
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
    return {Font.Name(),
            Font.Height(),
            Font.Style().Contains(fsBold),
            Font.Style().Contains(fsItalic),
            Font.Style().Contains(fsUnderline),
            Font.Style().Contains(fsStrikeOut)};
}

std::int32_t TCanvas::TextWidth(std::string_view text) const {
    if (text.empty()) return 0;
    return FontEngine::Instance().TextWidth(CurrentFont(), text);
}

// The height is that of the font's cell, so it is the same for every text, even an empty one.
std::int32_t TCanvas::TextHeight(std::string_view /*text*/) const {
    return FontEngine::Instance().Metrics(CurrentFont()).CellHeight();
}

void TCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
    // With a brush that is not solid, no ground colour is passed on.
    const std::optional<TColor> ground =
        Brush.Style() == bsSolid ? std::optional<TColor>(ResolveColor(Brush.Color())) : std::nullopt;
    PaintText(picture_, x, y, text, CurrentFont(), ResolveColor(Font.Color()), ground);
    const std::int64_t right = std::int64_t{x} + TextWidth(text);
    // The sum is made in 64 bits and capped: x = 2147483000 with a width of 1000 leaves the pen at
    // 2147483647.
    pen_pos_ = {static_cast<std::int32_t>(std::min<std::int64_t>(right, std::numeric_limits<std::int32_t>::max())), y};
}

}  // namespace pinchart
