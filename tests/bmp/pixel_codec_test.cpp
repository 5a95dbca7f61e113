/*
 * Checks how colours turn into stored pixels and back at 1, 4, 8, 16, 24 and 32 bits a pixel.
 * MakeDib gives a small blank picture; a test sets masks, palette or compression on it where
 * needed and then builds a PixelCodec over it. Colours go through Encode to a stored value, Put or
 * Fill writes it into a row, and Get and Decode bring it back. Where the stored bytes themselves
 * matter, the tests read them from the picture and not through the codec, so that a mistake made
 * the same way in both directions still shows.
 */
#include "bmp/pixel_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace pinchart {
namespace {

// The size fields come first because PixelBytes() works the buffer size out from them. A negative
// height makes the picture top-down. Tests expect pixels they have not drawn to read as 0, so the
// buffer has to start zeroed.
Dib MakeDib(std::uint16_t bit_count, std::int32_t height = 2) {
    Dib dib;
    dib.width = 5;
    dib.height = height;
    dib.bit_count = bit_count;
    dib.pixels = PixelBuffer(dib.PixelBytes());
    return dib;
}

TEST(PixelCodec, DirectFormatsStoreExactColours) {
    for (std::uint16_t bits : std::initializer_list<std::uint16_t>{24, 32}) {
        SCOPED_TRACE(bits);
        Dib dib = MakeDib(bits);
        PixelCodec codec(dib);
        // The span is row 1, columns 1 up to but not including 4, so columns 0 and 4 are the
        // neighbours that must stay 0.
        codec.Fill({1, 1, 4}, codec.Encode(0x123456));
        EXPECT_EQ(codec.Decode(codec.Get(2, 1)), 0x123456u);
        EXPECT_EQ(codec.Decode(codec.Get(0, 1)), 0u);
        EXPECT_EQ(codec.Decode(codec.Get(4, 1)), 0u);
    }
}

// A drawn 32-bit pixel holds 0 outside its colour masks where the base holds
// 0 there in every pixel, and all ones where any pixel of the base does not.
TEST(PixelCodec, DrawnPixelsSetTheSpareBitsOnlyWhereTheBaseDoes) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::uint32_t compression;
        std::array<std::uint32_t, 3> masks;
        bool spare_bits_set;
        std::uint32_t drawn;  // the stored word of a pixel drawn in 0x332211
    };
    // Colours hold red in the low byte, so 0x332211 is red 0x11, green 0x22, blue 0x33. With
    // ten-bit channels red is 17 * 1023 / 255 = 68.2, stored as 68, green 136 and blue 205: 68 <<
    // 20 | 136 << 10 | 205 = 0x044220CD. The two bits outside the masks add 0xC0000000 when set.
    const Case cases[] = {
        {"PlainClear", 32, kBiRgb, {}, false, 0x00112233},
        {"PlainSet", 32, kBiRgb, {}, true, 0xFF112233},
        {"EightEightEightSet", 32, kBiBitfields, {0xFF0000, 0xFF00, 0xFF}, true, 0xFF112233},
        {"EightEightEightHighSet", 32, kBiBitfields, {0xFF000000, 0xFF0000, 0xFF00}, true, 0x112233FF},
        {"TenTenTenClear", 32, kBiBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF}, false, 0x044220CD},
        {"TenTenTenSet", 32, kBiBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF}, true, 0xC44220CD},
        {"MasksCoveringTheWord", 32, kBiBitfields, {0xFFFF0000, 0xFF00, 0xFF}, true, 0x11112233},
        {"SixteenBitsHaveNoSpareRule", 16, kBiBitfields, {0x7C00, 0x03E0, 0x001F}, true, 0x0886},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib dib = MakeDib(c.bits, -1);
        dib.compression = c.compression;
        dib.masks = c.masks;
        dib.spare_bits_set = c.spare_bits_set;
        // A background of 0xEE, neither all zeros nor all ones, shows both a stray write to a
        // neighbour and a spare byte left as it was.
        std::fill(dib.pixels.data(), dib.pixels.data() + dib.pixels.size(), 0xEE);
        PixelCodec codec(dib);
        codec.Put(1, 0, codec.Encode(0x332211));
        const std::size_t bytes = c.bits / 8u;
        std::uint32_t word = 0;
        // Joins the bytes of pixel 1 lowest first; at 16 bits they are bytes 2 and 3 of the row.
        for (std::size_t i = 0; i < bytes; ++i) word |= std::uint32_t{dib.Row(0)[bytes + i]} << (8 * i);
        EXPECT_EQ(word, c.drawn);
        // Compared with a round trip and not with 0x332211, because five-bit channels cannot hold
        // that colour exactly.
        EXPECT_EQ(codec.Decode(codec.Get(1, 0)), codec.Decode(codec.Encode(0x332211)));
        EXPECT_EQ(dib.Row(0)[0], 0xEE) << "the pixel before";
        EXPECT_EQ(dib.Row(0)[2 * bytes], 0xEE) << "the pixel after";
    }
}

TEST(PixelCodec, SixteenBitChannelsAreScaledAndRounded) {
    Dib dib = MakeDib(16);
    PixelCodec rgb555(dib);
    EXPECT_EQ(rgb555.Encode(clWhite), 0x7FFFu);
    EXPECT_EQ(rgb555.Encode(clRed), 0x7C00u);
    EXPECT_EQ(rgb555.Encode(clBlue), 0x001Fu);
    EXPECT_EQ(rgb555.Encode(clSilver), (23u << 10) | (23u << 5) | 23u);  // 192 * 31 / 255 = 23.3
    // 128 * 31 / 255 = 15.6 is stored as 16, and 16 * 255 / 31 = 131.6 reads back as 132.
    EXPECT_EQ(rgb555.Decode(rgb555.Encode(clGray)), Rgb(132, 132, 132));

    dib.compression = kBiBitfields;
    dib.masks = {0xF800, 0x07E0, 0x001F};  // 5-6-5
    PixelCodec rgb565(dib);
    EXPECT_EQ(rgb565.Encode(clRed), 0xF800u);
    EXPECT_EQ(rgb565.Encode(clGreen), 32u << 5);  // 128 * 63 / 255 = 31.6
    EXPECT_EQ(rgb565.Decode(0xFFFF), clWhite);
}

TEST(PixelCodec, IndexedPicturesTakeTheNearestEntryLowestFirstOnATie) {
    Dib dib = MakeDib(8);
    // Entries are blue, green, red, reserved, so 2 and 3 are both a red of 200. By squared
    // distance silver is 3 * 63 * 63 = 11907 from white and 73792 from the red entries.
    dib.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 200, 0}, {0, 0, 200, 0}};
    PixelCodec codec(dib);
    EXPECT_EQ(codec.Encode(clSilver), 1u);
    EXPECT_EQ(codec.Encode(clRed), 2u);  // entries 2 and 3 are equal: the lower wins
    EXPECT_EQ(codec.Encode(0x101010), 0u);
}

// A table may hold more entries than the depth can index (a 4-bit picture
// whose colours-used field says 20): an entry past the depth's reach is never
// chosen, however near, since its index would be stored cut to the depth.
TEST(PixelCodec, IndexedPicturesTakeOnlyEntriesTheirDepthCanStore) {
    struct Case {
        const char* name;
        std::uint16_t bits;
        std::size_t entries;  // dark greys, with white and red just past the depth's reach
        std::uint32_t white;  // the index that white is stored as
        std::uint32_t red;
    };
    const Case cases[] = {
        {"OneBitTableOf256", 1, 256, 1, 1},
        {"FourBitTableOf20", 4, 20, 15, 15},
        {"FourBitTableOf16", 4, 16, 15, 15},
        {"EightBitTableOf256", 8, 256, 252, 252},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dib dib = MakeDib(c.bits);
        const std::size_t reach = std::size_t{1} << c.bits;
        for (std::size_t i = 0; i < c.entries; ++i) {
            // Greys climb from 0 to just under 64 with the index. At 8 bits four neighbours share
            // a grey, so 252 to 255 hold 63 and the lowest, 252, is the answer for white; at 4
            // bits entry 15 holds 60.
            const auto v = static_cast<std::uint8_t>(i < reach ? i * 64 / reach : 0);
            dib.palette.push_back({v, v, v, 0});
        }
        if (c.entries > reach) {
            // An exact white and an exact red sit at the first two indices out of reach. At 4 bits
            // white is entry 16, which cut to four bits would be stored as 0, a black.
            dib.palette[reach] = {255, 255, 255, 0};
            dib.palette[reach + 1] = {0, 0, 255, 0};
        }
        PixelCodec codec(dib);
        EXPECT_EQ(codec.Encode(clWhite), c.white);
        EXPECT_EQ(codec.Encode(clRed), c.red);
        codec.Fill({1, 0, 5}, codec.Encode(clWhite));
        EXPECT_EQ(codec.Get(4, 1), c.white);
        EXPECT_EQ(codec.Decode(codec.Get(4, 1)), codec.Decode(c.white));
    }
}

TEST(PixelCodec, SubBytePixelsKeepTheirNeighbours) {
    for (std::uint16_t bits : std::initializer_list<std::uint16_t>{1, 4}) {
        SCOPED_TRACE(bits);
        Dib dib = MakeDib(bits);
        dib.palette.resize(bits == 1 ? 2 : 16);
        dib.palette[1] = {255, 255, 255, 0};
        PixelCodec codec(dib);
        // Columns 1 and 2 are filled. At 1 bit they share a byte with columns 0 and 3; at 4 bits
        // column 1 shares a byte with 0 and column 2 with 3, so both ends of the span must keep
        // the other pixels of their byte.
        codec.Fill({0, 1, 3}, 1);
        EXPECT_EQ(codec.Get(0, 0), 0u);
        EXPECT_EQ(codec.Get(1, 0), 1u);
        EXPECT_EQ(codec.Get(2, 0), 1u);
        EXPECT_EQ(codec.Get(3, 0), 0u);
        EXPECT_EQ(codec.Get(1, 1), 0u);
    }
}

TEST(PixelCodec, RowZeroIsTheTopInEitherStoredOrder) {
    Dib bottom_up = MakeDib(24, 2);
    PixelCodec(bottom_up).Put(0, 0, 0xFFFFFF);
    // With two rows, the last one starts one stride into the buffer.
    EXPECT_EQ(bottom_up.pixels.data()[bottom_up.Stride()], 0xFF);  // stored last
    Dib top_down = MakeDib(24, -2);
    PixelCodec(top_down).Put(0, 0, 0xFFFFFF);
    EXPECT_EQ(top_down.pixels.data()[0], 0xFF);
}

}  // namespace
}  // namespace pinchart
