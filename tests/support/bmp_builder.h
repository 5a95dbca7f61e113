#pragma once
// Builds BMP file bytes field by field, faults included (a wrong magic, a
// header of any length, a file cut short), so tests need no binary fixtures.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bmp/dib.h"
#include "support/scratch_files.h"

namespace pinchart::test {

// The fields of an information header; `size` may be any length, also a
// wrong one: the header is cut or zero-padded to it.
struct InfoFields {
    std::uint32_t size = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t planes = 1;
    std::uint16_t bit_count = 24;
    std::uint32_t compression = kBiRgb;
    std::uint32_t image_size = 0;
    std::int32_t x_pels_per_meter = 2835;
    std::int32_t y_pels_per_meter = 2835;
    std::uint32_t colors_used = 0;
    std::uint32_t colors_important = 0;
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha: inside headers of 52 and 56+ bytes
};

class BmpBuilder {
public:
    BmpBuilder& U8(std::uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    BmpBuilder& U16(std::uint16_t v) { return U8(static_cast<std::uint8_t>(v)).U8(static_cast<std::uint8_t>(v >> 8)); }
    BmpBuilder& U32(std::uint32_t v) {
        return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16));
    }
    BmpBuilder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    BmpBuilder& Bytes(std::span<const std::uint8_t> bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    BmpBuilder& Bytes(std::initializer_list<std::uint8_t> bytes) {
        return Bytes(std::span(bytes.begin(), bytes.size()));
    }

    // The file size and pixel offset are filled in by Build() unless given.
    BmpBuilder& FileHeader(std::optional<std::uint32_t> pixel_offset = std::nullopt, std::string_view magic = "BM") {
        U8(static_cast<std::uint8_t>(magic[0])).U8(static_cast<std::uint8_t>(magic[1]));
        U32(0).U32(0).U32(pixel_offset.value_or(0));
        auto_offset_ = !pixel_offset;
        return *this;
    }

    BmpBuilder& CoreHeader(std::uint16_t width, std::uint16_t height, std::uint16_t bit_count,
                           std::uint16_t planes = 1) {
        return U32(12).U16(width).U16(height).U16(planes).U16(bit_count);
    }

    BmpBuilder& InfoHeader(const InfoFields& f) {
        BmpBuilder h;
        h.U32(f.size).I32(f.width).I32(f.height).U16(f.planes).U16(f.bit_count).U32(f.compression);
        h.U32(f.image_size).I32(f.x_pels_per_meter).I32(f.y_pels_per_meter);
        h.U32(f.colors_used).U32(f.colors_important);
        for (const std::uint32_t mask : f.masks) h.U32(mask);
        h.bytes_.resize(f.size, 0);
        return Bytes(h.bytes_);
    }

    BmpBuilder& Masks(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
        return U32(red).U32(green).U32(blue);
    }

    // A plain picture's header: a core header, or a 40-byte one followed by
    // its masks when the compression is bit fields. `colors_used` is the
    // information header's field (a core header has none).
    BmpBuilder& PictureHeader(bool core, std::int32_t width, std::int32_t height, std::uint16_t bit_count,
                              std::uint32_t compression = kBiRgb, const std::array<std::uint32_t, 3>& masks = {},
                              std::uint32_t colors_used = 0) {
        // A core header has no row order: it takes the height's magnitude.
        if (core) {
            return CoreHeader(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height < 0 ? -height : height),
                              bit_count);
        }
        InfoHeader({.width = width, .height = height, .bit_count = bit_count, .compression = compression,
                    .colors_used = colors_used});
        return compression == kBiBitfields ? Masks(masks[0], masks[1], masks[2]) : *this;
    }

    // Entries of 4 bytes (blue, green, red, reserved), or of 3 after a core header.
    BmpBuilder& Table(std::span<const RgbQuad> table, std::size_t entry_bytes = 4) {
        for (const RgbQuad& c : table) {
            U8(c.blue).U8(c.green).U8(c.red);
            if (entry_bytes == 4) U8(c.reserved);
        }
        return *this;
    }

    // Marks where the pixel data starts, for the file header's offset field.
    BmpBuilder& Pixels(std::span<const std::uint8_t> rows) {
        pixel_start_ = bytes_.size();
        return Bytes(rows);
    }

    std::vector<std::uint8_t> Build() const {
        std::vector<std::uint8_t> out = bytes_;
        if (out.size() >= 14) {
            Patch(out, 2, static_cast<std::uint32_t>(out.size()));
            if (auto_offset_) Patch(out, 10, static_cast<std::uint32_t>(pixel_start_.value_or(out.size())));
        }
        return out;
    }

    // The first n bytes of the built file: a file cut short.
    std::vector<std::uint8_t> BuildCut(std::size_t n) const {
        std::vector<std::uint8_t> out = Build();
        out.resize(std::min(n, out.size()));
        return out;
    }

private:
    static void Patch(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    std::vector<std::uint8_t> bytes_;
    bool auto_offset_ = false;
    std::optional<std::size_t> pixel_start_;
};

// Rows of a picture filled with a pattern that differs from byte to byte.
inline std::vector<std::uint8_t> PatternRows(std::size_t bytes, std::uint8_t seed = 1) {
    std::vector<std::uint8_t> rows(bytes);
    for (std::size_t i = 0; i < bytes; ++i) rows[i] = static_cast<std::uint8_t>(seed + i * 37 + (i >> 8));
    return rows;
}

// Bit-field masks of a picture of `bits` bits: 5-6-5 at 16 bits, 8-8-8 at 32.
inline std::array<std::uint32_t, 3> MasksFor(std::uint16_t bits) {
    if (bits == 16) return {0xF800, 0x07E0, 0x001F};
    return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

// A palette of n distinct entries.
inline std::vector<RgbQuad> Grays(std::size_t n) {
    std::vector<RgbQuad> table(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 255 / std::max<std::size_t>(n - 1, 1));
        table[i] = {v, static_cast<std::uint8_t>(v ^ 0x55), static_cast<std::uint8_t>(255 - v), 0};
    }
    return table;
}

}  // namespace pinchart::test
