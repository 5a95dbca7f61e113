#pragma once
// Plain pictures to draw on, and their pixels read back as colours or as
// text masks, for tests of the canvas, the layers and the driver.

#include <cstdio>
#include <string>
#include <string_view>

#include "base/color.h"
#include "bmp/dib.h"
#include "bmp/pixel_codec.h"
#include "canvas/canvas.h"
#include "text/settings.h"

namespace pinchart::test {

// Whether text is drawn in the Linux face, fontconfig's "sans-serif", whose
// widths some tests pin; on Windows the system's own face has its own.
inline bool DrawsInTheLinuxFace() { return Settings().default_face == "sans-serif"; }

// A picture of one colour; a negative height stores its rows top down.
inline Dib PlainPicture(std::int32_t width, std::int32_t height, TColor color = clWhite,
                        std::uint16_t bit_count = 24) {
    Dib dib;
    dib.width = width;
    dib.height = height;
    dib.bit_count = bit_count;
    if (bit_count <= 8) {
        // A grey ramp plus the pure colours, so common colours map exactly.
        const std::size_t entries = std::size_t{1} << bit_count;
        for (std::size_t i = 0; i < entries; ++i) {
            const auto v = static_cast<std::uint8_t>(entries == 1 ? 0 : i * 255 / (entries - 1));
            dib.palette.push_back({v, v, v, 0});
        }
    }
    dib.pixels = PixelBuffer(dib.PixelBytes());
    PixelCodec codec(dib);
    const std::uint32_t stored = codec.Encode(color);
    for (std::uint32_t y = 0; y < dib.AbsHeight(); ++y) codec.Fill({std::int32_t(y), 0, width}, stored);
    return dib;
}

inline TColor ColorAt(Dib& dib, std::int32_t x, std::int32_t y) {
    PixelCodec codec(dib);
    return codec.Decode(codec.Get(x, y));
}

// Rows of the box (x1, y1)-(x2, y2), right and bottom excluded: '.' where the
// pixel is `ground`, '#' where it is `ink`, '?' elsewhere.
inline std::string Mask(Dib& dib, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                        TColor ground, TColor ink) {
    std::string text;
    for (std::int32_t y = y1; y < y2; ++y) {
        for (std::int32_t x = x1; x < x2; ++x) {
            const TColor c = ColorAt(dib, x, y);
            text += c == ground ? '.' : c == ink ? '#' : '?';
        }
        text += '\n';
    }
    return text;
}

// Where the box of `width` x `height` at (x, y) in `dib` first differs from the
// same box at (ref_x, ref_y) in `reference`, and in how many pixels; empty
// when they are equal.
inline std::string BoxDifference(Dib& dib, std::int32_t x, std::int32_t y, Dib& reference, std::int32_t ref_x,
                                 std::int32_t ref_y, std::int32_t width, std::int32_t height) {
    std::string first;
    std::int32_t count = 0;
    for (std::int32_t dy = 0; dy < height; ++dy) {
        for (std::int32_t dx = 0; dx < width; ++dx) {
            const TColor drawn = ColorAt(dib, x + dx, y + dy), expected = ColorAt(reference, ref_x + dx, ref_y + dy);
            if (drawn == expected) continue;
            if (count++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d) is %06X, not %06X", x + dx, y + dy, unsigned(drawn),
                              unsigned(expected));
                first = text;
            }
        }
    }
    return count == 0 ? std::string() : first + "; " + std::to_string(count) + " pixels differ";
}

// The smallest box holding every pixel that differs from `ground`; empty when none does.
struct Box {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const Box&, const Box&) = default;
};

inline Box BoundsOf(Dib& dib, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    TColor ground) {
    Box box{x2, y2, x1, y1};
    bool any = false;
    for (std::int32_t y = y1; y < y2; ++y) {
        for (std::int32_t x = x1; x < x2; ++x) {
            if (ColorAt(dib, x, y) == ground) continue;
            any = true;
            box.x1 = std::min(box.x1, x), box.y1 = std::min(box.y1, y);
            box.x2 = std::max(box.x2, x + 1), box.y2 = std::max(box.y2, y + 1);
        }
    }
    return any ? box : Box{};
}

// Whether `dib` shows, at (left, top), `text` as the canvas writes it alone
// in that font on a white cell, with a frame of `ground` one pixel wide about
// the cell; empty when it does, else where it differs. Face-independent: the
// text is measured and drawn by the engine in use.
inline std::string TextDifference(Dib& dib, std::int32_t left, std::int32_t top, std::string_view text,
                                  std::int32_t size, TFontStyles style, TColor ground) {
    Dib probe = PlainPicture(1, 1);
    TCanvas measure(probe);
    measure.Font.SetSize(size);
    measure.Font.SetStyle(style);
    const std::int32_t width = measure.TextWidth(text) + 2, height = measure.TextHeight(text) + 2;
    Dib alone = PlainPicture(width, height, ground);
    TCanvas canvas(alone);
    canvas.Font.SetSize(size);
    canvas.Font.SetStyle(style);
    canvas.Brush.SetColor(clWhite);
    canvas.TextOut(1, 1, text);
    return BoxDifference(dib, left - 1, top - 1, alone, 0, 0, width, height);
}

}  // namespace pinchart::test
