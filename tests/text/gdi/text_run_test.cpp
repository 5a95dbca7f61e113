// Whole runs of pinchart.exe on bases of every format: the caption's pixels,
// ground and glyphs, are exactly what GDI's own TextOutW draws for the same
// request on a bitmap made from the base file's own header, masks and table.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "os/utf16.h"
#include "bmp/bmp_reader.h"
#include "text/settings.h"
#include "support/bmp_builder.h"
#include "support/program_run.h"
#include "system_text.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;

// The sample's size: the caption's corner holds nothing else.
constexpr std::int32_t kWidth = 1700;
constexpr std::int32_t kHeight = 520;
// The part of the chart compared: the caption's box and well beyond it.
constexpr std::int32_t kCornerWidth = 400;
constexpr std::int32_t kCornerTop = 400;

struct Base {
    const char* name;
    std::uint16_t bits = 24;
    std::uint32_t compression = kBiRgb;
    std::array<std::uint32_t, 3> masks{};
    bool core = false;
    bool top_down = false;
};

void PrintTo(const Base& b, std::ostream* os) { *os << b.name; }

std::vector<Base> Bases() {
    return {
        {"Bits1", 1},
        {"Bits4", 4},
        {"Bits8", 8},
        {"Bits16As555", 16},
        {"Bits16Fields565", 16, kBiBitfields, {0xF800, 0x07E0, 0x001F}},
        {"Bits24", 24},
        {"Bits32", 32},
        {"Bits32Fields", 32, kBiBitfields, {0x00FF0000, 0x0000FF00, 0x000000FF}},
        {"Core8", 8, kBiRgb, {}, true},
        {"TopDown4", 4, kBiRgb, {}, false, true},
    };
}

// A base with a pattern for pixels; a 32-bit one keeps its spare bits 0, so
// that the drawn pixels keep GDI's 0 there too.
std::vector<std::uint8_t> BaseFile(const Base& b) {
    const std::size_t pixel_bytes = RowStride(kWidth, b.bits) * kHeight;
    std::vector<std::uint8_t> pixels = test::PatternRows(pixel_bytes);
    if (b.bits == 32) {
        for (std::size_t at = 3; at < pixels.size(); at += 4) pixels[at] = 0;
    }
    const std::vector<RgbQuad> table = b.bits <= 8 ? test::Grays(std::size_t{1} << b.bits) : std::vector<RgbQuad>{};
    return test::BmpBuilder()
        .FileHeader()
        .PictureHeader(b.core, kWidth, b.top_down ? -kHeight : kHeight, b.bits, b.compression, b.masks)
        .Table(table, b.core ? 3 : 4)
        .Pixels(pixels)
        .Build();
}

// The bytes of the corner's rows, top row first.
std::vector<std::uint8_t> Corner(const std::vector<std::uint8_t>& file) {
    const Dib dib = ReadBmp(file);
    const std::size_t bytes = (std::size_t{kCornerWidth} * dib.bit_count + 7) / 8;
    std::vector<std::uint8_t> corner;
    for (std::uint32_t y = kCornerTop; y < kHeight; ++y) corner.insert(corner.end(), dib.Row(y), dib.Row(y) + bytes);
    return corner;
}

class WindowsTextRun : public ::testing::TestWithParam<Base> {};

TEST_P(WindowsTextRun, CaptionIsGdisOwnTextOutput) {
    const test::ScratchDir scratch;
    const fs::path work = scratch / "run";
    fs::create_directory(work);
    const std::vector<std::uint8_t> base = BaseFile(GetParam());
    test::WriteFileBytes(work / "Tarvelin.bmp", base);
    const test::RunResult run = test::RunProgram(work);
    ASSERT_EQ(run.out, "");

    const LOGFONTW font = test::ChartLogFont(Utf16(Settings().default_face), test::EmHeight(20), true);
    const test::SystemFont measure(font);
    const std::int32_t y = kHeight - 20 - measure.Metrics().tmHeight;
    const std::vector<std::uint8_t> system =
        test::SystemDrawn(base, 20, y, L"EU3 to EU2 VVC", font, GetSysColor(COLOR_WINDOWTEXT), clWhite);
    ASSERT_NE(Corner(system), Corner(base)) << "the caption is not in the corner";
    EXPECT_EQ(Corner(test::ReadFileBytes(scratch / test::kVvcName)), Corner(system));
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, WindowsTextRun, ::testing::ValuesIn(Bases()),
                         [](const ::testing::TestParamInfo<Base>& base) { return std::string(base.param.name); });

}  // namespace
}  // namespace pinchart
