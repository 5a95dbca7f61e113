// The BMP writer: byte-exact round trips of canonical files, the form it gives
// looser files, and the safe replace that leaves the destination alone on failure.

#include "bmp/bmp_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bmp/bmp_reader.h"
#include "base/errors.h"
#include "canvas/bmp_file.h"
#include "support/bmp_builder.h"
#include "support/scratch_files.h"

namespace pinchart {
namespace {

using test::BmpBuilder;
using test::Grays;
using test::InfoFields;
using test::PatternRows;

struct Canonical {
    std::uint16_t bit_count;
    std::uint32_t compression;
    std::int32_t height;
    std::array<std::uint32_t, 3> masks = {0x7C00, 0x03E0, 0x001F};  // with bit fields
};

// A file as the writer itself lays it out.
std::vector<std::uint8_t> CanonicalFile(const Canonical& c, std::int32_t width = 5) {
    const auto stride = static_cast<std::size_t>(RowStride(static_cast<std::uint64_t>(width), c.bit_count));
    const std::size_t rows = stride * static_cast<std::size_t>(c.height < 0 ? -c.height : c.height);
    const auto table = c.bit_count <= 8 ? Grays(std::size_t{1} << c.bit_count) : std::vector<RgbQuad>{};
    const InfoFields f{.width = width, .height = c.height, .bit_count = c.bit_count, .compression = c.compression,
                       .image_size = static_cast<std::uint32_t>(rows), .x_pels_per_meter = 3780,
                       .y_pels_per_meter = 2834, .colors_used = static_cast<std::uint32_t>(table.size())};
    BmpBuilder b;
    b.FileHeader().InfoHeader(f);
    if (c.compression == kBiBitfields) b.Masks(c.masks[0], c.masks[1], c.masks[2]);
    return b.Table(table).Pixels(PatternRows(rows, static_cast<std::uint8_t>(c.bit_count))).Build();
}

std::vector<std::uint8_t> CoreFile(std::uint16_t bits) {
    const auto rows = static_cast<std::size_t>(RowStride(5, bits) * 3);
    const auto table = bits <= 8 ? Grays(std::size_t{1} << bits) : std::vector<RgbQuad>{};
    return BmpBuilder().FileHeader().CoreHeader(5, 3, bits).Table(table, 3).Pixels(PatternRows(rows)).Build();
}

TEST(BmpWriterTest, CanonicalFilesRoundTripByteForByte) {
    const Canonical cases[] = {
        {1, kBiRgb, 3},  {4, kBiRgb, 3},        {8, kBiRgb, 3},         {16, kBiRgb, 3},
        {24, kBiRgb, 3}, {32, kBiRgb, 3},       {16, kBiBitfields, 3},  {32, kBiBitfields, 3},
        {8, kBiRgb, -3}, {24, kBiRgb, -4},      {16, kBiBitfields, -2},
        // Masks of every shape the reader takes: a zero channel, one-bit
        // fields, blue highest, spare bits low or high, the whole word.
        {16, kBiBitfields, 3, {0x7C00, 0, 0x001F}},
        {16, kBiBitfields, 3, {0x0004, 0x0002, 0x0001}},
        {16, kBiBitfields, 3, {0x001F, 0x07E0, 0xF800}},
        {32, kBiBitfields, 3, {0xFF000000, 0x00FF0000, 0x0000FF00}},
        {32, kBiBitfields, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}},
        {32, kBiBitfields, 3, {0xFFFFFFFF, 0, 0}},
    };
    for (const Canonical& c : cases) {
        SCOPED_TRACE(std::to_string(c.bit_count) + " bpp, compression " + std::to_string(c.compression) +
                     ", height " + std::to_string(c.height) + ", masks " + std::to_string(c.masks[0]) + " " +
                     std::to_string(c.masks[1]) + " " + std::to_string(c.masks[2]));
        const auto bytes = CanonicalFile(c);
        EXPECT_EQ(EncodeBmp(ReadBmp(bytes)), bytes);
    }
}

TEST(BmpWriterTest, CoreHeaderStaysACoreHeader) {
    for (const std::uint16_t bits : std::initializer_list<std::uint16_t>{1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const auto bytes = CoreFile(bits);
        EXPECT_EQ(EncodeBmp(ReadBmp(bytes)), bytes);
    }
}

TEST(BmpWriterTest, TopDownRowOrderIsKept) {
    const auto bytes = CanonicalFile({24, kBiRgb, -3});
    const auto written = EncodeBmp(ReadBmp(bytes));
    EXPECT_EQ(ReadBmp(written).height, -3);
}

// Long headers, missing counts, lying offsets and reserved bytes all come out in one form.
TEST(BmpWriterTest, WritesTheCanonicalFormOfALooserFile) {
    std::vector<RgbQuad> table = Grays(16);
    for (RgbQuad& c : table) c.reserved = 0xAA;
    const auto rows = PatternRows(RowStride(5, 4) * 3, 4);
    InfoFields loose{.size = 124, .width = 5, .height = 3, .bit_count = 4,
                     .x_pels_per_meter = 3780, .y_pels_per_meter = 2834};
    loose.masks = {1, 2, 3, 4};
    const auto input = BmpBuilder().FileHeader(7).InfoHeader(loose).Table(table).Pixels(rows).Build();
    EXPECT_EQ(EncodeBmp(ReadBmp(input)), CanonicalFile({4, kBiRgb, 3}));

    InfoFields masked{.size = 56, .width = 5, .height = 3, .bit_count = 16, .compression = kBiBitfields,
                      .x_pels_per_meter = 3780, .y_pels_per_meter = 2834};
    masked.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
    const auto bits16 =
        BmpBuilder().FileHeader().InfoHeader(masked).Pixels(PatternRows(RowStride(5, 16) * 3, 16)).Build();
    EXPECT_EQ(EncodeBmp(ReadBmp(bits16)), CanonicalFile({16, kBiBitfields, 3}));
}

TEST(BmpWriterTest, EmptyPictureWritesNothing) {
    EXPECT_TRUE(EncodeBmp(Dib{}).empty());
    const test::ScratchDir dir;
    test::WriteFileBytes(dir / "chart.bmp", PatternRows(100));
    WriteBmpFile(Dib{}, dir / "chart.bmp");
    EXPECT_EQ(std::filesystem::file_size(dir / "chart.bmp"), 0u);
}

TEST(BmpWriterTest, FileHoldsTheEncodedBytesAndReplacesAnOldOne) {
    const test::ScratchDir dir;
    const auto bytes = CanonicalFile({8, kBiRgb, 3});
    test::WriteFileBytes(dir / "chart.bmp", PatternRows(5000));
    WriteBmpFile(ReadBmp(bytes), dir / "chart.bmp");
    EXPECT_EQ(test::ReadFileBytes(dir / "chart.bmp"), bytes);
    EXPECT_EQ(test::FileNames(dir.path()), std::vector<std::string>{"chart.bmp"});
}

TEST(BmpWriterTest, BufferOfTheWrongSizeIsNotWritten) {
    Dib dib = ReadBmp(CanonicalFile({24, kBiRgb, 2}));
    dib.height = 3;
    EXPECT_THROW(EncodeBmp(dib), EWriteError);
}

}  // namespace
}  // namespace pinchart
