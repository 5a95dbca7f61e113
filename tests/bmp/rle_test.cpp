// Run-length decoding: each escape, absolute runs and their padding, and
// corrupt data that must be clipped to the picture, never written past it.

#include "bmp/rle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp/bmp_reader.h"
#include "canvas/bmp_file.h"
#include "support/bmp_builder.h"

namespace pinchart {
namespace {

// Starts from index 0 everywhere, which Indices shows as '.', so a pixel the decoder skips stays
// visible as a gap. The callers pass a positive height, so the first line of the data belongs in
// the last row counted from the top.
Dib Blank(std::int32_t width, std::int32_t height, std::uint16_t bits) {
    Dib dib;
    dib.width = width;
    dib.height = height;
    dib.bit_count = bits;
    dib.pixels = PixelBuffer(dib.PixelBytes());
    return dib;
}

// Two 4-bit pixels share a byte, the even column in the high half: column 3 is the low half of
// byte 1. A depth other than 8 is read as 4.
std::uint8_t IndexAt(const Dib& dib, std::uint32_t y, std::uint32_t x) {
    const std::uint8_t* row = dib.Row(y);
    if (dib.bit_count == 8) return row[x];
    return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
}

// The picture's indices as text, top line first, '.' for index 0.
std::string Indices(const Dib& dib) {
    std::string text;
    for (std::uint32_t y = 0; y < dib.AbsHeight(); ++y) {
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(dib.width); ++x) {
            const std::uint8_t v = IndexAt(dib, y, x);
            // The mask keeps the lookup inside the 16 digits. As a result 0x12 would print as 2,
            // so the cases keep their indices below 16.
            text += v == 0 ? '.' : "0123456789ABCDEF"[v & 0x0F];
        }
        text += '\n';
    }
    return text;
}

// Whether every bit to the right of the last pixel of each row is still zero.
bool PaddingUntouched(const Dib& dib) {
    // For RLE4 at 5 pixels a row uses 20 bits of its 32, so bits 20 to 31 are checked. An RLE8 row
    // of 4 pixels fills its 4 bytes and leaves nothing to look at.
    const std::size_t used_bits = static_cast<std::size_t>(dib.width) * dib.bit_count;
    for (std::uint32_t y = 0; y < dib.AbsHeight(); ++y) {
        const std::uint8_t* row = dib.Row(y);
        for (std::size_t bit = used_bits; bit < dib.Stride() * 8; ++bit) {
            // The leftmost pixel lies in the highest bits of a byte, so the count starts from
            // 0x80.
            if (row[bit / 8] & (0x80 >> (bit % 8))) return false;
        }
    }
    return true;
}

// Data bytes come in pairs: a count and a value, or 0 and an escape code. In RunsAndEndsOfLine 3,
// 1 draws three 1s on the bottom line, 0, 0 goes up a line, 4, 2 fills it, and after the next 0, 0
// the pair 2, 3 draws two 3s before 0, 1 ends the picture. The picture text lists the top line
// first, so it reads in the opposite order to the data.
struct RleCase {
    const char* name;
    std::vector<std::uint8_t> data;
    std::string picture;
};

// RLE8 into 4 x 3; the first line of the data is the bottom line.
const std::vector<RleCase> kRle8Cases = {
    {"RunsAndEndsOfLine", {3, 1, 0, 0, 4, 2, 0, 0, 2, 3, 0, 1}, "33..\n2222\n111.\n"},
    {"DeltaMovesRightAndUp", {0, 2, 1, 1, 2, 5, 0, 1}, "....\n.55.\n....\n"},
    {"AbsoluteOddLengthSkipsItsPad", {0, 3, 1, 2, 3, 0, 1, 4, 0, 1}, "....\n....\n1234\n"},
    {"AbsoluteEvenLengthHasNoPad", {0, 4, 1, 2, 3, 4, 0, 0, 1, 5, 0, 1}, "....\n5...\n1234\n"},
    {"EndOfPictureStopsDecoding", {1, 1, 0, 1, 4, 2}, "....\n....\n1...\n"},
    {"MissingEndOfPictureIsFine", {2, 6}, "....\n....\n66..\n"},
    {"OverlongRunIsClippedNotWrapped", {9, 7, 0, 0, 1, 1, 0, 1}, "....\n1...\n7777\n"},
    {"RunPastTheEdgeAfterOthers", {3, 1, 3, 2, 0, 1}, "....\n....\n1112\n"},
    {"OverlongAbsoluteRunIsClipped", {0, 6, 1, 2, 3, 4, 5, 6, 1, 8, 0, 0, 1, 9}, "....\n9...\n1234\n"},
    {"DeltaPastTheRightEdge", {0, 2, 10, 0, 2, 3, 0, 0, 1, 4, 0, 1}, "....\n4...\n....\n"},
    {"DeltaPastTheTop", {0, 2, 0, 9, 4, 6, 0, 0, 4, 6, 0, 1}, "....\n....\n....\n"},
    {"EndsOfLinePastTheTop", {0, 0, 0, 0, 0, 0, 0, 0, 4, 1, 0, 0, 0, 3, 1, 2, 3, 0}, "....\n....\n....\n"},
    {"TruncatedAfterRunLength", {4, 1, 0, 0, 3}, "....\n....\n1111\n"},
    {"TruncatedInAbsoluteRun", {0, 4, 1, 2}, "....\n....\n12..\n"},
    {"TruncatedInDelta", {1, 1, 0, 2, 1}, "....\n....\n1...\n"},
    {"TruncatedInEscape", {1, 1, 0}, "....\n....\n1...\n"},
    {"Empty", {}, "....\n....\n....\n"},
};

// RLE4 into 5 x 2: one padding nibble and one padding byte a row.
const std::vector<RleCase> kRle4Cases = {
    {"RunAlternatesTheTwoNibbles", {5, 0x12, 0, 1}, ".....\n12121\n"},
    {"AbsoluteOfTwoBytesHasNoPad", {0, 3, 0x12, 0x30, 2, 0x45, 0, 1}, ".....\n12345\n"},
    {"AbsoluteOfThreeBytesSkipsItsPad", {0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0x60, 0, 1}, "6....\n12345\n"},
    {"AbsoluteOfSixSkipsItsPad", {0, 6, 0x12, 0x34, 0x56, 0, 0, 0, 1, 0x70, 0, 1}, "7....\n12345\n"},
    {"DeltaToAnOddColumnKeepsItsNeighbour", {2, 0x11, 0, 2, 1, 0, 2, 0x23, 0, 1}, ".....\n11.23\n"},
    {"OverlongRunIsClipped", {9, 0x12, 0, 0, 1, 0x30}, "3....\n12121\n"},
    {"OverlongAbsoluteRunIsClipped", {0, 8, 0x12, 0x34, 0x56, 0x78, 0, 1}, ".....\n12345\n"},
    {"TruncatedInAbsoluteRun", {0, 5, 0x12}, ".....\n12...\n"},
};

void ExpectDecodes(const std::vector<RleCase>& cases, std::int32_t width, std::int32_t height, std::uint16_t bits) {
    for (const RleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dib dib = Blank(width, height, bits);
        // The whole data goes in as one piece. What a run has left over at the right edge is
        // dropped: 9, 7 fills four columns, and the 0, 0 after it still moves up by just one line.
        RleDecoder(dib).Feed(c.data);
        EXPECT_EQ(Indices(dib), c.picture);
        // The text shows pixels alone, so a write past the last column needs this check of its
        // own.
        EXPECT_TRUE(PaddingUntouched(dib));
    }
}

// At 8 bits an absolute run is padded to an even count of bytes: 0, 3, 1, 2, 3 is followed by one
// byte that is skipped before the next pair is read.
TEST(RleTest, DecodesRle8) { ExpectDecodes(kRle8Cases, 4, 3, 8); }

// At 4 bits the padding goes by bytes, not pixels: five pixels take three bytes and a pad, three
// take two bytes and no pad. In DeltaToAnOddColumnKeepsItsNeighbour two 1s are followed by a move
// of one to the right, so 2, 0x23 starts at column 3, the low half of a byte whose high half must
// stay 0.
TEST(RleTest, DecodesRle4) { ExpectDecodes(kRle4Cases, 5, 2, 4); }

// The reader streams the data in pieces; a piece may end anywhere in a command.
TEST(RleTest, DecoderTakesDataInPiecesOfAnySize) {
    for (const RleCase& c : kRle8Cases) {
        SCOPED_TRACE(c.name);
        Dib dib = Blank(4, 3, 8);
        RleDecoder decoder(dib);
        // One decoder takes the bytes one at a time, so a half-read command has to survive between
        // calls. The span covers a loop variable that is gone after the call, so the decoder must
        // keep the values it needs and not the span.
        for (const std::uint8_t byte : c.data) decoder.Feed(std::span(&byte, 1));
        EXPECT_EQ(Indices(dib), c.picture);
    }
}

TEST(RleTest, WritesNothingIntoAPictureOfAnotherDepth) {
    Dib dib = Blank(4, 1, 24);
    RleDecoder(dib).Feed(std::vector<std::uint8_t>{4, 1, 0, 1});
    // The picture has a single row, so a run written in spite of the depth would begin at this
    // byte.
    EXPECT_EQ(dib.pixels.bytes()[0], 0);
}

// ---- Through the reader ----

std::vector<std::uint8_t> RleFile(std::uint16_t bits, std::int32_t width, std::int32_t height,
                                  std::span<const std::uint8_t> data, std::uint32_t image_size) {
    // The image size is passed apart from the data so that a test can make the header disagree
    // with it. A depth other than 8 is marked as RLE4.
    const test::InfoFields f{.width = width, .height = height, .bit_count = bits,
                             .compression = bits == 8 ? kBiRle8 : kBiRle4, .image_size = image_size};
    const auto table = test::Grays(std::size_t{1} << bits);
    return test::BmpBuilder().FileHeader().InfoHeader(f).Table(table).Pixels(data).Build();
}

TEST(RleTest, ReaderDecodesToUncompressedRowsWithTheTable) {
    const std::vector<std::uint8_t> rle8{3, 1, 0, 0, 4, 2, 0, 0, 2, 3, 0, 1};
    const Dib eight = ReadBmp(RleFile(8, 4, 3, rle8, static_cast<std::uint32_t>(rle8.size())));
    // The rows are plain once decoded, so the picture must no longer claim to be compressed; code
    // that went by the field would take them for run-length data.
    EXPECT_EQ(eight.compression, kBiRgb);
    EXPECT_EQ(eight.bit_count, 8);
    EXPECT_EQ(eight.palette, test::Grays(256));
    EXPECT_EQ(Indices(eight), "33..\n2222\n111.\n");

    const std::vector<std::uint8_t> rle4{0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 1, 0x60, 0, 1};
    const Dib four = ReadBmp(RleFile(4, 5, 2, rle4, static_cast<std::uint32_t>(rle4.size())));
    EXPECT_EQ(four.compression, kBiRgb);
    EXPECT_EQ(four.bit_count, 4);
    EXPECT_EQ(Indices(four), "6....\n12345\n");
}

// The image size bounds the data; 0 means the size of the decoded rows.
TEST(RleTest, ReaderTakesDataUpToTheImageSize) {
    // Sizes 4 and 6 end on a whole pair; 5 cuts the second run after its count, which then draws
    // nothing. Size 0 stands for 4 x 3 = 12 bytes, here exactly the length of the data, and 1000
    // goes beyond it, so the end of the file decides.
    const std::vector<std::uint8_t> data{4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 1};
    struct {
        std::uint32_t image_size;
        const char* picture;
    } const cases[] = {
        {4, "....\n....\n1111\n"},
        {5, "....\n....\n1111\n"},
        {6, "....\n2222\n1111\n"},
        {0, "3333\n2222\n1111\n"},
        {1000, "3333\n2222\n1111\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image_size);
        EXPECT_EQ(Indices(ReadBmp(RleFile(8, 4, 3, data, c.image_size))), c.picture);
    }
}

TEST(RleTest, ReaderStreamsDataLongerThanOnePiece) {
    // Row 0 set at the very end of 200000 bytes of zero-length deltas.
    std::vector<std::uint8_t> data;
    // A delta of 0, 0 moves nothing, so 50000 of them leave the position at the start of the row.
    for (int i = 0; i < 50000; ++i) data.insert(data.end(), {0, 2, 0, 0});
    data.insert(data.end(), {4, 7, 0, 1});
    const test::ScratchDir dir;
    // The header claims the largest 32-bit size, so the reader has to cope with the data ending
    // long before that.
    test::WriteFileBytes(dir / "long.bmp", RleFile(8, 4, 1, data, 0xFFFFFFFF));
    EXPECT_EQ(Indices(ReadBmpFile(dir / "long.bmp")), "7777\n");
}

}  // namespace
}  // namespace pinchart
