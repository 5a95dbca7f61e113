#pragma once
// The drawing surface of a picture: pen, brush and font attributes that take
// effect at the next operation that uses them, and the operations Ellipse,
// MoveTo, LineTo, TextOut, TextWidth and TextHeight, clipped to the picture.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "base/color.h"
#include "base/rounding.h"
#include "bmp/dib.h"
#include "text/font_engine.h"
#include "text/settings.h"

namespace pinchart {

enum TBrushStyle { bsSolid, bsClear };
enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A set of font styles: {} is regular, {fsBold} bold.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles) {
        for (TFontStyle s : styles) bits_ = static_cast<std::uint8_t>(bits_ | s);
    }
    constexpr bool Contains(TFontStyle s) const { return (bits_ & s) != 0; }
    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
    std::uint8_t bits_ = 0;
};

struct TPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Always a solid pen whose colour replaces the pixel's (psSolid, pmCopy).
class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    std::int32_t Width() const { return width_; }
    // A negative width is ignored; 0 draws 1 pixel wide.
    void SetWidth(std::int32_t width) {
        if (width >= 0) width_ = width;
    }

private:
    TColor color_ = clBlack;
    std::int32_t width_ = 1;
};

class TBrush {
public:
    TColor Color() const { return color_; }
    // Giving a clear brush a colour makes it solid.
    void SetColor(TColor color) {
        color_ = color;
        style_ = bsSolid;
    }
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style) { style_ = style; }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

// The em height that a point size gives: -(points x pixels_per_inch / 72),
// the exact product divided and rounded halves away from zero.
constexpr std::int32_t FontHeightForSize(std::int32_t points, std::int32_t pixels_per_inch) {
    return static_cast<std::int32_t>(-MulDivRound(points, pixels_per_inch, 72));
}

class TFont {
public:
    // The system's default face at 8 points.
    TFont();
    // Size in points, kept as the em height in pixels: Height = -(Size x PPI / 72),
    // rounded halves away from zero.
    std::int32_t Size() const;
    void SetSize(std::int32_t points);
    std::int32_t Height() const { return height_; }
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style) { style_ = style; }
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::int32_t PixelsPerInch() const { return Settings().pixels_per_inch; }

private:
    std::string name_;
    std::int32_t height_;
    TFontStyles style_;
    TColor color_ = clWindowText;
};

class TCanvas {
public:
    explicit TCanvas(Dib& picture) : picture_(picture) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;

    TPoint PenPos() const { return pen_pos_; }

    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void MoveTo(std::int32_t x, std::int32_t y) { pen_pos_ = {x, y}; }
    void LineTo(std::int32_t x, std::int32_t y);
    void TextOut(std::int32_t x, std::int32_t y, std::string_view text);
    std::int32_t TextWidth(std::string_view text) const;
    std::int32_t TextHeight(std::string_view text) const;

private:
    FontRequest CurrentFont() const;

    Dib& picture_;
    TPoint pen_pos_;
};

// A system colour turned into RGB as a tool takes it; RGB colours pass through.
TColor ResolveColor(TColor color);

}  // namespace pinchart
