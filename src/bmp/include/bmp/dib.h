#pragma once
// A picture in its own stored format: the pixel rows as the file holds them
// (run lengths already decoded), and the header fields that a save writes back.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bmp/pixel_buffer.h"

namespace pinchart {

enum Compression : std::uint32_t {
    kBiRgb = 0,
    kBiRle8 = 1,
    kBiRle4 = 2,
    kBiBitfields = 3,
};

enum class HeaderKind { Core, Info };

struct RgbQuad {
    std::uint8_t blue = 0;
    std::uint8_t green = 0;
    std::uint8_t red = 0;
    std::uint8_t reserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

struct Dib {
    std::int32_t width = 0;
    std::int32_t height = 0;  // as stored: negative for top-down rows
    std::uint16_t bit_count = 0;
    std::uint32_t compression = kBiRgb;  // kBiRgb or kBiBitfields once loaded
    std::array<std::uint32_t, 3> masks{};  // red, green, blue; used with kBiBitfields
    std::vector<RgbQuad> palette;
    std::int32_t x_pels_per_meter = 0;
    std::int32_t y_pels_per_meter = 0;
    HeaderKind header = HeaderKind::Info;
    PixelBuffer pixels;  // AbsHeight() rows of Stride() bytes, in stored order
    // Some pixel has a bit set outside the colour masks (SpareBits): many
    // readers then take those bits as alpha, so drawing must set them too.
    bool spare_bits_set = false;

    bool Empty() const { return width <= 0 || height == 0; }
    bool TopDown() const { return height < 0; }
    std::uint32_t AbsHeight() const;
    std::size_t Stride() const;
    std::size_t PixelBytes() const { return Stride() * AbsHeight(); }
    // The row at picture line y, 0 being the top, whatever the stored order.
    std::uint8_t* Row(std::uint32_t y);
    const std::uint8_t* Row(std::uint32_t y) const;
};

// The bits of a 32-bit pixel that no colour mask covers (the fourth byte of
// a direct pixel); 0 at other depths.
std::uint32_t SpareBits(const Dib& dib);

// Bytes of one stored row: whole 32-bit words.
constexpr std::uint64_t RowStride(std::uint64_t width, std::uint64_t bit_count) {
    return (width * bit_count + 31) / 32 * 4;
}

}  // namespace pinchart
