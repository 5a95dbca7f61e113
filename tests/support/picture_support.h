#pragma once
// Plain pictures to draw on, and their pixels read back as colours or as
// text masks, for tests of the canvas, the layers and the driver.

#include <string>

#include "base/color.h"
#include "bmp/dib.h"
#include "bmp/pixel_codec.h"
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

}  // namespace pinchart::test
