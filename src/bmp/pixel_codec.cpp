/*
 * Converts RGB colours to a picture's stored pixel values and back, and reads and writes those
 * values in its rows. The constructor settles the pixel kind from depth and compression; Encode
 * and Decode go by that kind, Get and Fill mostly by the depth. A colour is encoded once and the
 * result then passed to Put or Fill for as many pixels as needed. Direct 24- and 32-bit values
 * keep red in the low byte, and only Get and Fill swap them to and from the blue-first order of
 * the rows. The Dib is held by reference and must outlive the codec.
 */
#include "bmp/pixel_codec.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "base/rounding.h"

namespace pinchart {

namespace {

// 16-bit pictures without masks are 5-5-5.
constexpr std::uint32_t kRed555 = 0x7C00, kGreen555 = 0x03E0, kBlue555 = 0x001F;

// One stored value over pixels [begin, end) of a row, one function per depth.
void FillBits(std::uint8_t* row, std::size_t begin, std::size_t end, std::uint32_t stored) {
    for (std::size_t x = begin; x < end; ++x) {
        // The leftmost pixel is the top bit: pixel 10 is bit 0x20 of byte 1. Its seven neighbours
        // in the byte are kept.
        const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
        row[x / 8] = static_cast<std::uint8_t>(stored ? row[x / 8] | bit : row[x / 8] & ~bit);
    }
}

void FillNibbles(std::uint8_t* row, std::size_t begin, std::size_t end, std::uint32_t stored) {
    for (std::size_t x = begin; x < end; ++x) {
        std::uint8_t& b = row[x / 2];
        // An even pixel is the high half of its byte, an odd one the low half; the other half
        // belongs to a neighbour and is kept.
        b = x % 2 ? static_cast<std::uint8_t>((b & 0xF0) | (stored & 0x0F))
                  : static_cast<std::uint8_t>((b & 0x0F) | (stored << 4));
    }
}

void FillBytes(std::uint8_t* row, std::size_t begin, std::size_t end, std::uint32_t stored) {
    for (std::size_t x = begin; x < end; ++x) row[x] = static_cast<std::uint8_t>(stored);
}

void FillWords(std::uint8_t* row, std::size_t begin, std::size_t end, std::uint32_t stored) {
    for (std::size_t x = begin; x < end; ++x) {
        row[2 * x] = static_cast<std::uint8_t>(stored);
        row[2 * x + 1] = static_cast<std::uint8_t>(stored >> 8);
    }
}

void FillTriples(std::uint8_t* row, std::size_t begin, std::size_t end, std::uint32_t stored) {
    // Red comes from the low byte but is stored last: 0x0000FF, pure red, is written as 00 00 FF.
    const auto r = static_cast<std::uint8_t>(stored), g = static_cast<std::uint8_t>(stored >> 8),
               b = static_cast<std::uint8_t>(stored >> 16);
    for (std::uint8_t* p = row + 3 * begin; p < row + 3 * end; p += 3) {
        p[0] = b, p[1] = g, p[2] = r;
    }
}

void FillDoubleWords(std::uint8_t* row, std::size_t begin, std::size_t end, std::uint32_t word) {
    for (std::uint8_t* p = row + 4 * begin; p < row + 4 * end; p += 4) {
        p[0] = static_cast<std::uint8_t>(word), p[1] = static_cast<std::uint8_t>(word >> 8);
        p[2] = static_cast<std::uint8_t>(word >> 16), p[3] = static_cast<std::uint8_t>(word >> 24);
    }
}

}  // namespace

PixelCodec::Channel PixelCodec::ChannelOf(std::uint32_t mask) {
    // A zero mask has 32 trailing zeros, and shifting by 32 is undefined; the empty channel has
    // max 0, which Decode checks for.
    if (mask == 0) return {};
    const int shift = std::countr_zero(mask);
    // The 5-5-5 green mask 0x03E0 gives shift 5 and max 31.
    return {mask, shift, mask >> shift};
}

PixelCodec::PixelCodec(Dib& dib) : dib_(dib) {
    switch (dib.bit_count) {
        case 1:
        case 4:
        case 8: kind_ = Kind::Indexed; break;
        case 24: kind_ = Kind::Bgr24; break;
        case 32: kind_ = dib.compression == kBiBitfields ? Kind::Masked : Kind::Bgr32; break;
        // 16-bit pictures come here with or without masks of their own.
        default: kind_ = Kind::Masked; break;
    }
    if (kind_ == Kind::Masked) {
        // Masks are copied now, so a later change to the Dib's masks does not reach this codec.
        const bool own_masks = dib.compression == kBiBitfields;
        red_ = ChannelOf(own_masks ? dib.masks[0] : kRed555);
        green_ = ChannelOf(own_masks ? dib.masks[1] : kGreen555);
        blue_ = ChannelOf(own_masks ? dib.masks[2] : kBlue555);
    }
    // Where any pixel of the base sets a bit outside the colour masks, readers
    // may take those bits as alpha: a drawn pixel sets them all, so that it is
    // opaque. Where none does, a drawn pixel leaves them 0, as the classic
    // platform draws.
    spare_fill_ = dib.spare_bits_set ? SpareBits(dib) : 0;
}

std::uint32_t PixelCodec::NearestIndex(TColor rgb) const {
    // The lowest index wins a tie. A table may hold more entries than the
    // depth can index (its colours-used field says so); those past the
    // depth's reach could not be stored and are never chosen.
    const std::size_t reach = std::min(dib_.palette.size(), std::size_t{1} << dib_.bit_count);
    // With an empty table the loop never runs and index 0 is returned, which Decode reads as
    // black.
    std::uint32_t best = 0;
    std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < reach; ++i) {
        const RgbQuad& e = dib_.palette[i];
        // Signed, since a table entry may be darker than the colour sought.
        const std::int64_t dr = std::int64_t{e.red} - RedOf(rgb);
        const std::int64_t dg = std::int64_t{e.green} - GreenOf(rgb);
        const std::int64_t db = std::int64_t{e.blue} - BlueOf(rgb);
        const std::int64_t distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<std::uint32_t>(i);
        }
    }
    return best;
}

std::uint32_t PixelCodec::Encode(TColor rgb) const {
    switch (kind_) {
        case Kind::Indexed: return NearestIndex(rgb);
        case Kind::Bgr24:
        case Kind::Bgr32: return rgb & 0xFFFFFF;
        case Kind::Masked: break;
    }
    auto field = [](const Channel& c, std::uint8_t v) {
        // Scales 0 to 255 onto 0 to max, then moves the result into place: for 5-5-5 green, 255
        // becomes 31 and then 0x03E0. The final mask keeps a field from spilling into its
        // neighbours.
        return (static_cast<std::uint32_t>(MulDivRound(v, c.max, 255)) << c.shift) & c.mask;
    };
    return field(red_, RedOf(rgb)) | field(green_, GreenOf(rgb)) | field(blue_, BlueOf(rgb));
}

TColor PixelCodec::Decode(std::uint32_t stored) const {
    switch (kind_) {
        case Kind::Indexed: {
            // A pixel can hold an index that a short table lacks, such as 200 with 16 entries; it
            // reads as black instead of running past the table.
            if (stored >= dib_.palette.size()) return clBlack;
            const RgbQuad& e = dib_.palette[stored];
            return Rgb(e.red, e.green, e.blue);
        }
        case Kind::Bgr24:
        case Kind::Bgr32: return stored & 0xFFFFFF;
        case Kind::Masked: break;
    }
    // Undoes Encode's scaling, so a full field gives 255 at whatever width. The zero test also
    // keeps max from being a zero divisor.
    auto channel = [stored](const Channel& c) {
        // A mask with no bits gives no colour.
        return c.max == 0 ? std::uint8_t{0} : static_cast<std::uint8_t>(MulDivRound((stored & c.mask) >> c.shift, 255, c.max));
    };
    return Rgb(channel(red_), channel(green_), channel(blue_));
}

// Nothing here checks the position: x and y must lie inside the picture, as a negative one would
// turn into a huge offset.
std::uint32_t PixelCodec::Get(std::int32_t x, std::int32_t y) const {
    const std::uint8_t* row = dib_.Row(static_cast<std::uint32_t>(y));
    const auto ux = static_cast<std::size_t>(x);
    switch (dib_.bit_count) {
        // Pixel 10 is in byte 1, shifted down by 5.
        case 1: return (row[ux / 8] >> (7 - ux % 8)) & 1u;
        case 4: return (row[ux / 2] >> (ux % 2 ? 0 : 4)) & 0xFu;
        case 8: return row[ux];
        case 16: return row[2 * ux] | (std::uint32_t{row[2 * ux + 1]} << 8);
        case 24: {
            const std::uint8_t* p = row + 3 * ux;
            return p[2] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[0]} << 16);
        }
        default: {
            // A masked pixel is returned whole, bits outside the masks included, and Decode masks
            // them off; a direct one loses its fourth byte.
            const std::uint8_t* p = row + 4 * ux;
            const std::uint32_t word = p[0] | (std::uint32_t{p[1]} << 8) |
                                       (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
            // Direct 32-bit pixels are stored B, G, R, unused.
            if (kind_ == Kind::Bgr32) return Rgb(p[2], p[1], p[0]);
            return word;
        }
    }
}

void PixelCodec::Put(std::int32_t x, std::int32_t y, std::uint32_t stored) {
    // A run of one pixel; PixelRun takes the line first, then the columns.
    Fill({y, x, x + 1}, stored);
}

void PixelCodec::Fill(const PixelRun& run, std::uint32_t stored) {
    // The row is looked up once for the whole run, and a run whose begin equals its end writes
    // nothing.
    std::uint8_t* row = dib_.Row(static_cast<std::uint32_t>(run.y));
    const auto begin = static_cast<std::size_t>(run.x_begin);
    const auto end = static_cast<std::size_t>(run.x_end);
    switch (dib_.bit_count) {
        case 1: return FillBits(row, begin, end, stored);
        case 4: return FillNibbles(row, begin, end, stored);
        case 8: return FillBytes(row, begin, end, stored);
        case 16: return FillWords(row, begin, end, stored);
        case 24: return FillTriples(row, begin, end, stored);
        default: {
            // Red 0x0000FF becomes the word 0x00FF0000, which is stored as 00 00 FF and a fourth
            // byte. That byte is FF when spare_fill_ is 0xFF000000, otherwise 00.
            const std::uint32_t colour = kind_ == Kind::Bgr32
                                             ? (BlueOf(stored) | (std::uint32_t{GreenOf(stored)} << 8) |
                                                (std::uint32_t{RedOf(stored)} << 16))
                                             : stored;
            return FillDoubleWords(row, begin, end, colour | spare_fill_);
        }
    }
}

}  // namespace pinchart
