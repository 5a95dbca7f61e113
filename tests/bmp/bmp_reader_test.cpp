// The BMP reader: every header form and bit depth it accepts, every file it
// refuses with the failure it raises, and the rules for where the pixels lie.

#include "bmp/bmp_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/errors.h"
#include "canvas/bmp_file.h"
#include "os/failure_text.h"
#include "support/bmp_builder.h"
#include "support/read_failure.h"

namespace pinchart {
namespace {

using test::BmpBuilder;
using test::FailureOf;
using test::FileFailureOf;
using test::Grays;
using test::MasksFor;
using test::InfoFields;
using test::PatternRows;

const std::string kInvalid = "EInvalidGraphic: Bitmap image is not valid";
const std::string kReadError = "EReadError: Stream read error";

// Read from memory, the pixels come from the heap, which refuses a picture too large to hold.
std::string NoMemory() { return "EOutOfMemory: " + EOutOfMemory().Message(); }
// Read from a file, they come from the system, which refuses with its own code.
std::string NoSystemMemory() { return "EOSError: " + OutOfMemoryError().Message(); }

std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> s) { return {s.begin(), s.end()}; }

// ---- Pictures that must load ----

struct ValidCase {
    std::uint32_t header_size;
    std::uint16_t bit_count;
    std::uint32_t compression;
    bool top_down;
};

std::vector<ValidCase> ValidCases() {
    std::vector<ValidCase> cases;
    for (const std::uint32_t size : {12u, 40u, 52u, 56u, 108u, 124u}) {
        for (const std::uint16_t bits : std::initializer_list<std::uint16_t>{1, 4, 8, 16, 24, 32}) {
            for (const bool top_down : {false, true}) {
                if (size == 12 && top_down) continue;  // a core height has no sign
                cases.push_back({size, bits, kBiRgb, top_down});
                if (size != 12 && (bits == 16 || bits == 32)) cases.push_back({size, bits, kBiBitfields, top_down});
            }
        }
    }
    return cases;
}

constexpr std::int32_t kWidth = 5;  // odd, so that every depth but 32 pads its rows
constexpr std::int32_t kRows = 3;

// A file of one case, with the rows, table and masks that it stores.
struct ValidFile {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> rows;
    std::vector<RgbQuad> table;
    std::array<std::uint32_t, 3> masks{};
};

ValidFile BuildValid(const ValidCase& c) {
    const bool core = c.header_size == 12;
    const bool bitfields = c.compression == kBiBitfields;
    ValidFile v;
    v.rows = PatternRows(static_cast<std::size_t>(RowStride(kWidth, c.bit_count) * kRows), static_cast<std::uint8_t>(c.bit_count));
    if (c.bit_count <= 8) v.table = Grays(std::size_t{1} << c.bit_count);
    // Core entries have no reserved byte; information entries keep theirs.
    for (std::size_t i = 0; i < v.table.size(); ++i) v.table[i].reserved = core ? 0 : static_cast<std::uint8_t>(i);
    if (bitfields) v.masks = MasksFor(c.bit_count);

    BmpBuilder b;
    b.FileHeader();
    if (core) {
        b.CoreHeader(kWidth, kRows, c.bit_count);
    } else {
        InfoFields f{.size = c.header_size, .width = kWidth, .height = c.top_down ? -kRows : kRows,
                     .bit_count = c.bit_count, .compression = c.compression,
                     .x_pels_per_meter = 3780, .y_pels_per_meter = 2835};
        // Masks inside a long header count only with bit fields.
        f.masks = bitfields ? std::array<std::uint32_t, 4>{v.masks[0], v.masks[1], v.masks[2], 0}
                            : std::array<std::uint32_t, 4>{1, 2, 3, 4};
        b.InfoHeader(f);
        if (bitfields && c.header_size == 40) b.Masks(v.masks[0], v.masks[1], v.masks[2]);
    }
    v.bytes = b.Table(v.table, core ? 3 : 4).Pixels(v.rows).Build();
    return v;
}

TEST(BmpReaderTest, ReadsEveryHeaderFormAndDepthInItsOwnFormat) {
    for (const ValidCase& c : ValidCases()) {
        SCOPED_TRACE("header " + std::to_string(c.header_size) + ", " + std::to_string(c.bit_count) +
                     " bpp, compression " + std::to_string(c.compression) + (c.top_down ? ", top-down" : ""));
        const bool core = c.header_size == 12;
        const ValidFile file = BuildValid(c);
        const Dib dib = ReadBmp(file.bytes);
        EXPECT_EQ(dib.width, kWidth);
        EXPECT_EQ(dib.height, c.top_down ? -kRows : kRows);
        EXPECT_EQ(dib.bit_count, c.bit_count);
        EXPECT_EQ(dib.compression, c.compression);
        EXPECT_EQ(dib.masks, file.masks);
        EXPECT_EQ(dib.palette, file.table);
        EXPECT_EQ(dib.x_pels_per_meter, core ? 0 : 3780);
        EXPECT_EQ(dib.y_pels_per_meter, core ? 0 : 2835);
        EXPECT_EQ(dib.header, core ? HeaderKind::Core : HeaderKind::Info);
        EXPECT_EQ(Bytes(dib.pixels.bytes()), file.rows);
        // The top line is the first stored row only when the rows run top down.
        const std::size_t stride = file.rows.size() / kRows;
        EXPECT_EQ(dib.Row(0)[0], file.rows[c.top_down ? 0 : (kRows - 1) * stride]);
    }
}

// Seven columns of 8 bits, two rows: a stride of 8 with one padding byte.
InfoFields Small8Bit() { return {.width = 7, .height = 2, .bit_count = 8}; }

TEST(BmpReaderTest, PixelsStartRightAfterTheTableWhenTheOffsetCannotBeBelieved) {
    const auto rows = PatternRows(16);
    // Before the end of the headers, at the end of the file (the whole table
    // fits before it), and far past it.
    for (const std::uint32_t offset : {0u, 14u, 53u, 1094u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(offset);
        const auto bytes =
            BmpBuilder().FileHeader(offset).InfoHeader(Small8Bit()).Table(Grays(256)).Pixels(rows).Build();
        EXPECT_EQ(Bytes(ReadBmp(bytes).pixels.bytes()), rows);
    }
}

// A table of `stored` entries of Grays(stored), padded with black to `entries`.
std::vector<RgbQuad> CutTable(std::size_t stored, std::size_t entries) {
    std::vector<RgbQuad> table = Grays(stored);
    table.resize(entries, RgbQuad{});
    return table;
}

std::vector<std::uint8_t> Padded(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size, 0);
    return bytes;
}

struct LayoutCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<RgbQuad> table;
    std::vector<std::uint8_t> pixels;  // none: the empty picture
    std::array<std::uint32_t, 3> masks{};
};

// Where the table ends and the pixels start. The pixel offset is believed
// where it lies inside the file and at or after the table's end, and a table
// of no stated length stops there; a counted table that reaches past the
// offset is read whole, and the offset is ignored.
std::vector<LayoutCase> LayoutCases() {
    const auto rows = PatternRows(16);
    const std::vector<std::uint8_t> junk{2, 5, 2, 5, 2, 5};  // as run lengths: two runs of index 5
    InfoFields counted = Small8Bit();
    counted.colors_used = 3;
    const InfoFields deep{.width = 2, .height = 2, .bit_count = 24};
    const InfoFields rle8{.width = 4, .height = 2, .bit_count = 8, .compression = kBiRle8};
    const InfoFields rle4{.width = 4, .height = 1, .bit_count = 4, .compression = kBiRle4};
    const std::vector<std::uint8_t> rle8_data{4, 7, 0, 0, 4, 9, 0, 1}, rle4_data{4, 0x12, 0, 1};
    InfoFields sixteen_bits{.size = 56, .width = 2, .height = 1, .bit_count = 16};
    sixteen_bits.masks = {0x7C00, 0x03E0, 0x001F, 0};
    const auto core8 = [](std::size_t stored) { return BmpBuilder().FileHeader().CoreHeader(7, 2, 8).Table(Grays(stored), 3); };
    return {
        {"GapAfterTheFullTable",
         BmpBuilder().FileHeader().InfoHeader(Small8Bit()).Table(Grays(256)).Bytes(junk).Pixels(rows).Build(),
         Grays(256), rows},
        {"OffsetInsideThePixelRows",
         BmpBuilder().FileHeader(1078 + 4).InfoHeader(Small8Bit()).Table(Grays(256)).Pixels(rows).Build(),
         Grays(256), Padded({rows.begin() + 4, rows.end()}, 16)},
        {"GapAfterACountedTable",
         BmpBuilder().FileHeader().InfoHeader(counted).Table(Grays(3)).Bytes(junk).Pixels(rows).Build(),
         Grays(3), rows},
        {"GapInADeepPicture", BmpBuilder().FileHeader().InfoHeader(deep).Bytes(junk).Pixels(rows).Build(), {}, rows},
        {"CoreTableOf16", core8(16).Pixels(rows).Build(), CutTable(16, 256), rows},
        {"CoreTableOfNone", core8(0).Pixels(rows).Build(), CutTable(0, 256), rows},
        {"CoreTableEndingInsideAnEntry",
         BmpBuilder().FileHeader().CoreHeader(7, 2, 4).Table(Grays(5), 3).Bytes({1, 2}).Pixels(PatternRows(8)).Build(),
         CutTable(5, 16), PatternRows(8)},
        {"UncountedInfoTableOf2",
         BmpBuilder().FileHeader().InfoHeader(Small8Bit()).Table(Grays(2)).Pixels(rows).Build(), CutTable(2, 256),
         rows},
        // A file cut at its pixel offset, before the table's full length:
        // the short table stays and the rows are black.
        {"CoreTableOf16EndingTheFile", core8(16).Build(), CutTable(16, 256), std::vector<std::uint8_t>(16, 0)},
        {"UncountedInfoTableOf2EndingTheFile", BmpBuilder().FileHeader().InfoHeader(Small8Bit()).Table(Grays(2)).Build(),
         CutTable(2, 256), std::vector<std::uint8_t>(16, 0)},
        {"Rle8AfterAGap",
         BmpBuilder().FileHeader().InfoHeader(rle8).Table(Grays(256)).Bytes(junk).Pixels(rle8_data).Build(),
         Grays(256), {7, 7, 7, 7, 9, 9, 9, 9}},
        {"Rle4AfterAGap",
         BmpBuilder().FileHeader().InfoHeader(rle4).Table(Grays(16)).Bytes(junk).Pixels(rle4_data).Build(),
         Grays(16), {0x12, 0x12, 0, 0}},
        {"ColorsUsedSetsTheTableLength",
         BmpBuilder().FileHeader().InfoHeader(counted).Table(Grays(3)).Pixels(rows).Build(), Grays(3), rows},
        {"OffsetInsideACountedTable",
         BmpBuilder().FileHeader(14 + 40 + 8).InfoHeader(counted).Table(Grays(3)).Pixels(rows).Build(), Grays(3),
         rows},
        {"TableOfADeepPictureIsReadPastAndDropped",
         BmpBuilder().FileHeader().InfoHeader({.width = 2, .height = 2, .bit_count = 24, .colors_used = 2})
             .Table(Grays(2)).Pixels(rows).Build(),
         {}, rows},
        // Masks inside a long header count only with bit fields.
        {"SixteenBitsWithoutBitFieldsKeepNoMasks",
         BmpBuilder().FileHeader().InfoHeader(sixteen_bits).Pixels(PatternRows(4)).Build(), {}, PatternRows(4)},
        {"BytesAfterThePixelDataAreIgnored",
         BmpBuilder().FileHeader().InfoHeader(Small8Bit()).Table(Grays(256)).Pixels(rows).Bytes({9, 9, 9}).Build(),
         Grays(256), rows},
        {"NoBytesGiveTheEmptyPicture", {}, {}, {}},
    };
}

// Each case read from its bytes and from a file of them.
TEST(BmpReaderTest, TableAndPixelsLieWhereTheHeadersSay) {
    const test::ScratchDir dir;
    for (const LayoutCase& c : LayoutCases()) {
        test::WriteFileBytes(dir / "p.bmp", c.bytes);
        for (const bool from_file : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (from_file ? ", from a file" : ""));
            const Dib dib = from_file ? ReadBmpFile(dir / "p.bmp") : ReadBmp(c.bytes);
            EXPECT_EQ(dib.Empty(), c.pixels.empty());
            EXPECT_EQ(dib.palette, c.table);
            EXPECT_EQ(Bytes(dib.pixels.bytes()), c.pixels);
            EXPECT_EQ(dib.masks, c.masks);
        }
    }
}

TEST(BmpReaderTest, ImageSizeOfUncompressedPictureIsNotUsed) {
    const auto rows = PatternRows(16);
    for (const std::uint32_t image_size : {1u, 15u, 17u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(image_size);
        InfoFields f = Small8Bit();
        f.image_size = image_size;
        const Dib dib = ReadBmp(BmpBuilder().FileHeader().InfoHeader(f).Table(Grays(256)).Pixels(rows).Build());
        EXPECT_EQ(Bytes(dib.pixels.bytes()), rows);
    }
}

// Rows the file does not supply stay zero; the buffer has its full size.
TEST(BmpReaderTest, ShortPixelDataKeepsWhatItHolds) {
    const auto rows = PatternRows(16, 9);
    const auto bytes = BmpBuilder().FileHeader().InfoHeader(Small8Bit()).Table(Grays(256)).Pixels(rows).Build();
    for (const std::size_t held : {0u, 1u, 8u, 11u}) {
        SCOPED_TRACE(held);
        const auto cut = std::span(bytes).first(bytes.size() - rows.size() + held);
        const Dib dib = ReadBmp(cut);
        std::vector<std::uint8_t> expected(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(held));
        expected.resize(rows.size(), 0);
        EXPECT_EQ(Bytes(dib.pixels.bytes()), expected);
    }
}

// ---- Bit-field masks ----

struct MaskCase {
    const char* name;
    std::uint16_t bits;
    std::array<std::uint32_t, 3> masks;  // red, green, blue
    bool loads;
};

// Each mask must be one unbroken run of bits inside the pixel, or 0, and no
// two may share a bit; which bits and in what order is free.
std::vector<MaskCase> MaskCases() {
    return {
        {"Usual565", 16, {0xF800, 0x07E0, 0x001F}, true},
        {"BlueHighest", 16, {0x001F, 0x07E0, 0xF800}, true},
        {"OneBitEach", 16, {0x0004, 0x0002, 0x0001}, true},
        {"ZeroGreen", 32, {0x00FF0000, 0, 0x000000FF}, true},
        {"AllZero", 16, {0, 0, 0}, true},
        {"TenTenTenLeavingTwoSpareBits", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, true},
        {"UpToTheTopBit", 32, {0xFFC00000, 0x003FF800, 0x000007FF}, true},
        {"WholeWordInOne", 32, {0xFFFFFFFF, 0, 0}, true},
        {"GapInRed", 16, {0xF400, 0x03E0, 0x001F}, false},
        {"GapInBlue", 32, {0x00FF0000, 0x0000FF00, 0x000000F7}, false},
        {"RedAndGreenOverlap", 16, {0xF800, 0x0FE0, 0x001F}, false},
        {"GreenAndBlueTheSame", 32, {0x00FF0000, 0x000000FF, 0x000000FF}, false},
        {"RedPastSixteenBits", 16, {0x001F0000, 0x07E0, 0x001F}, false},
        {"WholeWordAtSixteenBits", 16, {0xFFFFFFFF, 0, 0}, false},
    };
}

TEST(BmpReaderTest, BitFieldMasksAreOneRunEachApartAndInsideThePixel) {
    for (const MaskCase& c : MaskCases()) {
        const InfoFields f{.width = 2, .height = 2, .bit_count = c.bits, .compression = kBiBitfields};
        // Masks after a 40-byte header, and inside a 124-byte one.
        InfoFields v5 = f;
        v5.size = 124;
        v5.masks = {c.masks[0], c.masks[1], c.masks[2], 0};
        const auto rows = PatternRows(static_cast<std::size_t>(RowStride(2, c.bits) * 2));
        const std::vector<std::vector<std::uint8_t>> files{
            BmpBuilder().FileHeader().InfoHeader(f).Masks(c.masks[0], c.masks[1], c.masks[2]).Pixels(rows).Build(),
            BmpBuilder().FileHeader().InfoHeader(v5).Pixels(rows).Build(),
        };
        for (const auto& bytes : files) {
            SCOPED_TRACE(std::string(c.name) + ", header " + std::to_string(bytes[14]));
            EXPECT_EQ(FailureOf(bytes), c.loads ? "no failure" : kInvalid);
            if (c.loads) {
                EXPECT_EQ(ReadBmp(bytes).masks, c.masks);
            }
        }
    }
}

// A 5-6-5 picture stored as bit fields without its masks, the pixels at
// offset 54: its first pixel bytes would be taken as masks. Unless its first
// pixels are black or form masks by chance, they are not masks.
TEST(BmpReaderTest, BitFieldsWithoutTheirMasksAreRefused) {
    const InfoFields f{.width = 4, .height = 2, .bit_count = 16, .compression = kBiBitfields};
    // Dark grey, white, orange and a sky blue.
    for (const std::uint16_t first : std::initializer_list<std::uint16_t>{0x4208, 0xFFFF, 0xFC00, 0x5D7F}) {
        SCOPED_TRACE(first);
        BmpBuilder b;
        b.FileHeader(54).InfoHeader(f);
        for (int i = 0; i < 8; ++i) b.U16(static_cast<std::uint16_t>(first + i));
        EXPECT_EQ(FailureOf(b.Build()), kInvalid);
    }
}

// ---- Run lengths ----

// Run-length data that does nothing for `bytes` bytes (deltas of 0), then
// fills the two rows of a 4 x 2 picture with absolute runs, then ends: far
// longer than the picture's 8 bytes of rows.
std::vector<std::uint8_t> NoisyRuns(std::size_t bytes) {
    std::vector<std::uint8_t> runs;
    for (std::size_t i = 0; i < bytes / 4; ++i) runs.insert(runs.end(), {0, 2, 0, 0});
    runs.insert(runs.end(), {0, 3, 1, 2, 3, 0, 1, 4, 0, 0});
    runs.insert(runs.end(), {0, 3, 5, 6, 7, 0, 1, 8, 0, 1});
    return runs;
}

TEST(BmpReaderTest, RunLengthsWithoutAStatedSizeRunToTheirEnd) {
    struct Case {
        const char* name;
        std::size_t noise;
        std::uint32_t image_size;
        std::vector<std::uint8_t> pixels;  // stored order: the bottom row first
    };
    const std::vector<Case> cases{
        {"ShortNoise", 8, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"NoiseOverManyReads", 200000, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        // A stated size still ends the data where it says.
        {"StatedSizeEndingInTheSecondRow", 8, 8 + 10 + 4, {1, 2, 3, 4, 5, 6, 0, 0}},
    };
    const test::ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InfoFields f{.width = 4, .height = 2, .bit_count = 8, .compression = kBiRle8,
                           .image_size = c.image_size};
        const auto bytes = BmpBuilder().FileHeader().InfoHeader(f).Table(Grays(256)).Pixels(NoisyRuns(c.noise))
                               .Bytes({4, 9, 4, 9}).Build();
        EXPECT_EQ(Bytes(ReadBmp(bytes).pixels.bytes()), c.pixels);
        test::WriteFileBytes(dir / "rle.bmp", bytes);
        EXPECT_EQ(Bytes(ReadBmpFile(dir / "rle.bmp").pixels.bytes()), c.pixels);
    }
}

// ---- Spare bits ----

struct SpareCase {
    const char* name;
    std::uint32_t compression;
    std::array<std::uint32_t, 3> masks;
    std::uint32_t word;  // one pixel's value; every other pixel is 0
    bool spare_bits_set;
};

// Whether any pixel of a 32-bit picture has a bit set outside its colour
// masks, wherever that pixel lies: in the first piece the reader looks at, or
// the last pixel of a picture far larger than one.
TEST(BmpReaderTest, ThirtyTwoBitPicturesTellWhetherAnyPixelSetsASpareBit) {
    const std::vector<SpareCase> cases{
        {"PlainWithoutAFourthByte", kBiRgb, {}, 0x00FFFFFF, false},
        {"PlainWithAFourthByte", kBiRgb, {}, 0x01000000, true},
        {"MasksLeavingTheTopByte", kBiBitfields, {0xFF0000, 0xFF00, 0xFF}, 0x80000000, true},
        {"MasksLeavingTheLowByte", kBiBitfields, {0xFF000000, 0xFF0000, 0xFF00}, 0x00000001, true},
        {"TenTenTenSpareBitsClear", kBiBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x3FFFFFFF, false},
        {"TenTenTenSpareBitSet", kBiBitfields, {0x3FF00000, 0x000FFC00, 0x000003FF}, 0x40000000, true},
        {"MasksCoveringTheWord", kBiBitfields, {0xFFFF0000, 0xFF00, 0xFF}, 0xFFFFFFFF, false},
    };
    const test::ScratchDir dir;
    for (const SpareCase& c : cases) {
        for (const std::int32_t height : {2, 400}) {  // 16 bytes, or 640,000
            for (const bool last : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", height " + std::to_string(height) + (last ? ", last" : ", first"));
                const InfoFields f{.width = 400, .height = height, .bit_count = 32, .compression = c.compression};
                std::vector<std::uint8_t> rows(400 * 4 * static_cast<std::size_t>(height), 0);
                const std::size_t at = last ? rows.size() - 4 : 0;
                for (std::size_t i = 0; i < 4; ++i) rows[at + i] = static_cast<std::uint8_t>(c.word >> (8 * i));
                BmpBuilder b;
                b.FileHeader().InfoHeader(f);
                if (c.compression == kBiBitfields) b.Masks(c.masks[0], c.masks[1], c.masks[2]);
                const auto bytes = b.Pixels(rows).Build();
                EXPECT_EQ(ReadBmp(bytes).spare_bits_set, c.spare_bits_set);
                test::WriteFileBytes(dir / "p.bmp", bytes);
                EXPECT_EQ(ReadBmpFile(dir / "p.bmp").spare_bits_set, c.spare_bits_set);
            }
        }
    }
}

// Only the pixels a file holds count; the rows it lacks are 0.
TEST(BmpReaderTest, SpareBitsOfAShortFileAreThoseOfThePixelsItHolds) {
    const InfoFields f{.width = 2, .height = 2, .bit_count = 32};
    const std::vector<std::uint8_t> rows{0, 0, 0, 0, 1, 2, 3, 0xFF};
    const auto bytes = BmpBuilder().FileHeader().InfoHeader(f).Pixels(rows).Build();
    EXPECT_TRUE(ReadBmp(bytes).spare_bits_set);
    // Cut inside the second pixel, before its fourth byte.
    EXPECT_FALSE(ReadBmp(std::span(bytes).first(bytes.size() - 1)).spare_bits_set);
    // Cut inside a pixel whose spare bits lie in the bytes it holds.
    const InfoFields low{.width = 2, .height = 2, .bit_count = 32, .compression = kBiBitfields};
    const auto low_spare =
        BmpBuilder().FileHeader().InfoHeader(low).Masks(0xFF000000, 0xFF0000, 0xFF00).Pixels(rows).Build();
    EXPECT_TRUE(ReadBmp(std::span(low_spare).first(low_spare.size() - 3)).spare_bits_set);
    // Other depths have no spare bits.
    const InfoFields deep{.width = 2, .height = 1, .bit_count = 24};
    EXPECT_FALSE(ReadBmp(BmpBuilder().FileHeader().InfoHeader(deep).Pixels(PatternRows(8, 0xFF)).Build()).spare_bits_set);
}

// ---- Files that must be refused ----

// A picture of the given header with its default table and a few pixel bytes:
// enough for every refusal, small for every claimed size.
std::vector<std::uint8_t> Picture(const InfoFields& f) {
    BmpBuilder b;
    b.FileHeader().InfoHeader(f);
    if (f.size == 40 && f.compression == kBiBitfields) b.Masks(0xF800, 0x07E0, 0x001F);
    if (f.bit_count <= 8 && f.colors_used == 0) b.Table(Grays(std::size_t{1} << f.bit_count));
    return b.Pixels(PatternRows(6)).Build();
}

struct Malformed {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string failure;
};

std::vector<Malformed> MalformedCases() {
    const auto plain = Picture({.width = 2, .height = 2});
    const auto eight_bit = Picture(Small8Bit());
    const auto with_masks = Picture({.bit_count = 16, .compression = kBiBitfields});
    const auto core_8_bit =
        BmpBuilder().FileHeader().CoreHeader(2, 2, 8).Table(Grays(256), 3).Pixels(PatternRows(8)).Build();
    const auto long_header = Picture({.size = 124});
    auto cut = [](const std::vector<std::uint8_t>& bytes, std::size_t n) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    };
    return {
        {"WrongMagic", BmpBuilder().FileHeader(std::nullopt, "MB").InfoHeader({}).Pixels(PatternRows(4)).Build(),
         kInvalid},
        {"NotAPictureAtAll", cut(PatternRows(64, 0x89), 60), kInvalid},
        {"PlanesTwo", Picture({.planes = 2}), kInvalid},
        {"PlanesZero", Picture({.planes = 0}), kInvalid},
        {"CorePlanesTwo", BmpBuilder().FileHeader().CoreHeader(2, 2, 24, 2).Pixels(PatternRows(16)).Build(), kInvalid},
        {"TableOf257Entries", Picture({.bit_count = 8, .colors_used = 257}), kInvalid},
        {"TableOfDeepPictureOver1024Bytes", Picture({.colors_used = 300}), kInvalid},
        {"ColorsUsedOf4G", Picture({.bit_count = 8, .colors_used = 0xFFFFFFFF}), kInvalid},
        {"OneByteFile", {'B'}, kReadError},
        {"EndsInFileHeader", cut(plain, 13), kReadError},
        {"EndsInHeaderLength", cut(plain, 16), kReadError},
        {"EndsInInfoHeader", cut(plain, 14 + 30), kReadError},
        {"EndsInLongHeader", cut(long_header, 14 + 100), kReadError},
        {"EndsInCoreHeader", cut(core_8_bit, 14 + 10), kReadError},
        {"EndsInMasks", cut(with_masks, 54 + 8), kReadError},
        {"EndsInTable", cut(eight_bit, 54 + 1023), kReadError},
        {"EndsInCoreTable", cut(core_8_bit, 26 + 767), kReadError},
        // An offset inside a counted table cannot cut it short, also at the end of the file.
        {"CountedTableEndingAtItsOffset",
         BmpBuilder().FileHeader().InfoHeader({.width = 2, .height = 2, .bit_count = 8, .colors_used = 16})
             .Table(Grays(15)).Build(),
         kReadError},
        {"HeaderLength0", Picture({.size = 0}), kInvalid},
        {"HeaderLength11", Picture({.size = 11}), kInvalid},
        {"HeaderLength13", Picture({.size = 13}), kInvalid},
        {"HeaderLength20", Picture({.size = 20}), kInvalid},
        {"HeaderLength39", Picture({.size = 39}), kInvalid},
        {"HeaderLengthOver64K", BmpBuilder().FileHeader().U32(65537).Bytes(PatternRows(100)).Build(), kInvalid},
        {"HeaderLength4G", BmpBuilder().FileHeader().U32(0xFFFFFFFF).Bytes(PatternRows(100)).Build(), kInvalid},
        {"CompressionJpeg", Picture({.compression = 4}), kInvalid},
        {"CompressionPng", Picture({.compression = 5}), kInvalid},
        {"CompressionAlphaBitfields", Picture({.bit_count = 32, .compression = 6}), kInvalid},
        {"CompressionHuge", Picture({.compression = 0x80000000}), kInvalid},
        {"BitCount0", Picture({.bit_count = 0}), kInvalid},
        {"BitCount2", Picture({.bit_count = 2}), kInvalid},
        {"BitCount15", Picture({.bit_count = 15}), kInvalid},
        {"BitCount64", Picture({.bit_count = 64}), kInvalid},
        {"Rle8At24Bits", Picture({.compression = kBiRle8}), kInvalid},
        {"Rle8At4Bits", Picture({.bit_count = 4, .compression = kBiRle8}), kInvalid},
        {"Rle4At8Bits", Picture({.bit_count = 8, .compression = kBiRle4}), kInvalid},
        {"Rle8TopDown", Picture({.height = -2, .bit_count = 8, .compression = kBiRle8}), kInvalid},
        {"Rle4TopDown", Picture({.height = -2, .bit_count = 4, .compression = kBiRle4}), kInvalid},
        {"BitfieldsAt24Bits", Picture({.compression = kBiBitfields}), kInvalid},
        {"BitfieldsAt8Bits", Picture({.bit_count = 8, .compression = kBiBitfields}), kInvalid},
        {"Width0", Picture({.width = 0}), kInvalid},
        {"WidthNegative", Picture({.width = -2}), kInvalid},
        {"Height0", Picture({.height = 0}), kInvalid},
        {"HeightOfInt32Min", Picture({.height = INT32_MIN}), kInvalid},
        {"CoreWidth0", BmpBuilder().FileHeader().CoreHeader(0, 2, 24).Pixels(PatternRows(8)).Build(), kInvalid},
        {"CoreHeight0", BmpBuilder().FileHeader().CoreHeader(2, 0, 24).Pixels(PatternRows(8)).Build(), kInvalid},
        {"SixtyByteFileClaims60000By60000", Picture({.width = 60000, .height = 60000}), NoMemory()},
        {"ClaimsLargestSize", Picture({.width = INT32_MAX, .height = -INT32_MAX, .bit_count = 32}), NoMemory()},
        {"ClaimsJustOver2GiB", Picture({.width = 1, .height = (1 << 29) + 1, .bit_count = 32}), NoMemory()},
        {"RleClaims60000By60000", Picture({.width = 60000, .height = 60000, .bit_count = 8, .compression = kBiRle8}),
         NoMemory()},
    };
}

TEST(BmpReaderTest, RefusesMalformedFilesWithTheirFailure) {
    for (const Malformed& c : MalformedCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FailureOf(c.bytes), c.failure);
    }
}

// ---- Files on disk ----

TEST(BmpReaderTest, FileReadsLikeItsBytes) {
    const test::ScratchDir dir;
    InfoFields f{.width = 3, .height = -2, .bit_count = 32, .compression = kBiBitfields};
    const auto rows = PatternRows(24);
    const auto bytes = BmpBuilder().FileHeader().InfoHeader(f).Masks(0xFF0000, 0xFF00, 0xFF).Pixels(rows).Build();
    test::WriteFileBytes(dir / "p.bmp", bytes);
    const Dib dib = ReadBmpFile(dir / "p.bmp");
    EXPECT_EQ(dib.height, -2);
    EXPECT_EQ(dib.masks, (std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF}));
    EXPECT_EQ(Bytes(dib.pixels.bytes()), rows);
}

TEST(BmpReaderTest, FileFailuresMatchTheBytesFailures) {
    const test::ScratchDir dir;
    for (const Malformed& c : MalformedCases()) {
        SCOPED_TRACE(c.name);
        test::WriteFileBytes(dir / "bad.bmp", c.bytes);
        EXPECT_EQ(FileFailureOf(dir / "bad.bmp"), c.failure == NoMemory() ? NoSystemMemory() : c.failure);
    }
}

}  // namespace
}  // namespace pinchart
