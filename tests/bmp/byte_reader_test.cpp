// The bounded reader under every header parser: little-endian values, and
// reads past the end that throw instead of returning anything.

#include "bmp/byte_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "base/errors.h"

namespace pinchart {
namespace {

TEST(ByteReaderTest, ReadsLittleEndianValuesInOrder) {
    constexpr std::array<std::uint8_t, 11> kBytes{0x7F, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF};
    ByteReader in(kBytes);
    EXPECT_EQ(in.U8(), 0x7F);
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_EQ(in.U32(), 0x12345678u);
    EXPECT_EQ(in.I32(), -2);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(in.Position(), kBytes.size());
}

TEST(ByteReaderTest, TakeAndSkipMoveByExactCounts) {
    constexpr std::array<std::uint8_t, 6> kBytes{1, 2, 3, 4, 5, 6};
    ByteReader in(kBytes);
    in.Skip(1);
    const auto taken = in.Take(3);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0], 2);
    EXPECT_EQ(taken[2], 4);
    EXPECT_EQ(in.Position(), 4u);
    EXPECT_EQ(in.Remaining(), 2u);
    EXPECT_EQ(in.Take(0).size(), 0u);
}

// Each read that does not fit throws, and leaves the reader where it was.
TEST(ByteReaderTest, ReadsPastTheEndThrowStreamReadError) {
    constexpr std::array<std::uint8_t, 3> kBytes{1, 2, 3};
    ByteReader in(kBytes);
    in.Skip(1);
    EXPECT_THROW(in.U32(), EReadError);
    EXPECT_THROW(in.I32(), EReadError);
    EXPECT_THROW(in.Take(3), EReadError);
    EXPECT_THROW(in.Skip(3), EReadError);
    EXPECT_EQ(in.Remaining(), 2u);
    EXPECT_EQ(in.U16(), 0x0302);
    EXPECT_THROW(in.U8(), EReadError);
    try {
        in.U8();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.ClassName(), "EReadError");
        EXPECT_EQ(e.Message(), "Stream read error");
    }
}

TEST(ByteReaderTest, EmptyBufferRefusesEveryRead) {
    ByteReader in({});
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_THROW(in.U8(), EReadError);
    EXPECT_THROW(in.Take(1), EReadError);
}

// A count near the size limit must not wrap around the bounds check.
TEST(ByteReaderTest, HugeCountsDoNotWrap) {
    constexpr std::array<std::uint8_t, 4> kBytes{1, 2, 3, 4};
    ByteReader in(kBytes);
    in.Skip(2);
    EXPECT_THROW(in.Take(SIZE_MAX), EReadError);
    EXPECT_THROW(in.Skip(SIZE_MAX - 1), EReadError);
    EXPECT_EQ(in.Remaining(), 2u);
}

}  // namespace
}  // namespace pinchart
