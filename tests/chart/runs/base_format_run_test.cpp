// Whole runs of the built program on a base of every format it reads: both
// charts keep the base's header kind, size, depth, masks, colour table and row
// order, and hold the drawing's colours, or the nearest the format can store.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "bmp/bmp_reader.h"
#include "chart/pin_geometry.h"
#include "support/bmp_builder.h"
#include "support/picture_support.h"
#include "support/program_run.h"
#include "text_ground_system.h"

namespace pinchart {
namespace {

namespace fs = std::filesystem;
using test::BmpBuilder;
using test::InfoFields;

// Wide and tall enough for every pin, its labels and the caption.
constexpr std::int32_t kWidth = 1536;
constexpr std::int32_t kHeight = 400;
constexpr TColor kGround = 0x996633;

struct BaseFormat {
    const char* name;
    bool core = false;
    std::uint16_t bits = 24;
    std::uint32_t compression = kBiRgb;  // as the base stores it
    bool top_down = false;
    std::array<std::uint32_t, 3> masks{};  // with bit fields
    std::vector<RgbQuad> table = {};
    std::uint32_t spare = 0;  // what every pixel of a 32-bit base holds outside its colour masks
    bool counted = false;     // the table's length stands in the colours-used field
};

// Test names and failure traces show the format by its name.
void PrintTo(const BaseFormat& f, std::ostream* os) { *os << f.name; }

RgbQuad Entry(TColor c) { return {BlueOf(c), GreenOf(c), RedOf(c), 0}; }

std::vector<RgbQuad> TwoColours() { return {Entry(0x206020), Entry(clWhite)}; }

// The sixteen colours of the classic display.
std::vector<RgbQuad> SixteenColours() {
    std::vector<RgbQuad> table;
    for (const TColor c : std::initializer_list<TColor>{0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                         0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF}) {
        table.push_back(Entry(c));
    }
    return table;
}

// A 6 x 6 x 6 colour cube and 40 greys, which lack silver.
std::vector<RgbQuad> CubeAndGreys() {
    std::vector<RgbQuad> table;
    for (int i = 0; i < 216; ++i) {
        table.push_back({static_cast<std::uint8_t>(i / 36 * 51), static_cast<std::uint8_t>(i / 6 % 6 * 51),
                         static_cast<std::uint8_t>(i % 6 * 51), 0});
    }
    for (int i = 0; i < 40; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 255 / 39);
        table.push_back({v, v, v, 0});
    }
    return table;
}

// Sixteen dark greys, then the drawing's colours and the ground, which a
// 4-bit pixel cannot index: the colours-used field says 20.
std::vector<RgbQuad> DarkGreysAndFourPastTheDepth() {
    std::vector<RgbQuad> table;
    for (int i = 0; i < 16; ++i) {
        const auto v = static_cast<std::uint8_t>(i * 8);
        table.push_back({v, v, v, 0});
    }
    for (const TColor c : std::initializer_list<TColor>{clWhite, clBlue, clSilver, kGround}) table.push_back(Entry(c));
    return table;
}

constexpr std::array<std::uint32_t, 3> k555{0x7C00, 0x03E0, 0x001F};
constexpr std::array<std::uint32_t, 3> k565{0xF800, 0x07E0, 0x001F};

std::vector<BaseFormat> Formats() {
    return {
        {.name = "Core24", .core = true},
        {.name = "Core8", .core = true, .bits = 8, .table = CubeAndGreys()},
        {.name = "Table1", .bits = 1, .table = TwoColours()},
        {.name = "Table4", .bits = 4, .table = SixteenColours()},
        {.name = "Table4Of20", .bits = 4, .table = DarkGreysAndFourPastTheDepth(), .counted = true},
        {.name = "Table8", .bits = 8, .table = CubeAndGreys()},
        {.name = "Rle8", .bits = 8, .compression = kBiRle8, .table = CubeAndGreys()},
        {.name = "Rle4", .bits = 4, .compression = kBiRle4, .table = SixteenColours()},
        {.name = "Plain16", .bits = 16},
        {.name = "Masks555", .bits = 16, .compression = kBiBitfields, .masks = k555},
        {.name = "Masks565", .bits = 16, .compression = kBiBitfields, .masks = k565},
        {.name = "BottomUp24"},
        {.name = "TopDown24", .top_down = true},
        {.name = "Plain32", .bits = 32},
        {.name = "Masks32", .bits = 32, .compression = kBiBitfields, .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}},
        // A fourth byte of 255, as writers that store alpha there leave it.
        {.name = "Opaque32", .bits = 32, .spare = 0xFF000000},
        {.name = "Masks101010WithASpareBit", .bits = 32, .compression = kBiBitfields,
         .masks = {0x3FF00000, 0x000FFC00, 0x000003FF}, .spare = 0x40000000},
    };
}

// ---- What each format can store ----

struct Channel {
    int shift = 0;
    std::uint32_t max = 0;
};

Channel ChannelOf(std::uint32_t mask) {
    Channel c;
    while (((mask >> c.shift) & 1) == 0) ++c.shift;
    c.max = mask >> c.shift;
    return c;
}

std::array<std::uint32_t, 3> MasksOf(const BaseFormat& f) {
    if (f.compression == kBiBitfields) return f.masks;
    if (f.bits == 16) return k555;
    return {0xFF0000, 0xFF00, 0xFF};
}

// Only the entries that a pixel of `bits` bits can index.
std::size_t NearestEntry(const std::vector<RgbQuad>& table, std::uint16_t bits, TColor c) {
    std::size_t best = 0;
    std::int64_t best_distance = INT64_MAX;
    for (std::size_t i = 0; i < std::min(table.size(), std::size_t{1} << bits); ++i) {
        const std::int64_t dr = table[i].red - RedOf(c), dg = table[i].green - GreenOf(c), db = table[i].blue - BlueOf(c);
        if (dr * dr + dg * dg + db * db < best_distance) best = i, best_distance = dr * dr + dg * dg + db * db;
    }
    return best;
}

// The stored value of a colour: its nearest entry, or each channel scaled to its field.
std::uint32_t Stored(const BaseFormat& f, TColor c) {
    if (f.bits <= 8) return static_cast<std::uint32_t>(NearestEntry(f.table, f.bits, c));
    const auto masks = MasksOf(f);
    std::uint32_t value = 0;
    const std::array<std::uint32_t, 3> channels{RedOf(c), GreenOf(c), BlueOf(c)};
    for (std::size_t i = 0; i < 3; ++i) {
        const Channel ch = ChannelOf(masks[i]);
        value |= ((channels[i] * ch.max * 2 + 255) / 510) << ch.shift;
    }
    return value;
}

// The colour that the format shows for a stored value.
TColor ShownValue(const BaseFormat& f, std::uint32_t stored) {
    if (f.bits <= 8) {
        const RgbQuad& e = f.table[stored];
        return Rgb(e.red, e.green, e.blue);
    }
    const auto masks = MasksOf(f);
    std::array<std::uint8_t, 3> channels{};
    for (std::size_t i = 0; i < 3; ++i) {
        const Channel ch = ChannelOf(masks[i]);
        channels[i] = static_cast<std::uint8_t>((((stored & masks[i]) >> ch.shift) * 510 + ch.max) / (2 * ch.max));
    }
    return Rgb(channels[0], channels[1], channels[2]);
}

// The colour that the format shows for `c`.
TColor Shown(const BaseFormat& f, TColor c) { return ShownValue(f, Stored(f, c)); }

// The colour that the format shows for a text ground of `c`, which each
// system's own text output stores (on Windows GDI, its own way).
TColor TextGroundShown(const BaseFormat& f, const Dib& chart, TColor c) {
    const std::optional<std::uint32_t> stored = test::SystemTextGround(chart, c);
    return stored ? ShownValue(f, *stored) : Shown(f, c);
}

// ---- The base file ----

std::vector<std::uint8_t> GroundRows(const BaseFormat& f) {
    const std::uint32_t value = Stored(f, kGround) | f.spare;
    if (f.compression == kBiRle8 || f.compression == kBiRle4) {
        const auto pair = static_cast<std::uint8_t>(f.compression == kBiRle8 ? value : value * 0x11);
        std::vector<std::uint8_t> runs;
        for (std::int32_t y = 0; y < kHeight; ++y) {
            for (std::int32_t left = kWidth; left > 0; left -= 255) {
                runs.insert(runs.end(), {static_cast<std::uint8_t>(std::min(left, 255)), pair});
            }
            runs.insert(runs.end(), {0, 0});
        }
        runs.insert(runs.end(), {0, 1});
        return runs;
    }
    const std::size_t stride = RowStride(kWidth, f.bits);
    std::vector<std::uint8_t> rows(stride * kHeight, 0);
    for (std::size_t y = 0; y < kHeight; ++y) {
        for (std::size_t x = 0; x < std::size_t{kWidth}; ++x) {
            const std::size_t bit = x * f.bits;
            std::uint8_t* at = rows.data() + y * stride + bit / 8;
            if (f.bits < 8) {
                at[0] = static_cast<std::uint8_t>(at[0] | value << (8 - f.bits - bit % 8));
            } else {
                for (std::size_t i = 0; i < f.bits / 8u; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
            }
        }
    }
    return rows;
}

std::vector<std::uint8_t> BaseFile(const BaseFormat& f) {
    return BmpBuilder()
        .FileHeader()
        .PictureHeader(f.core, kWidth, f.top_down ? -kHeight : kHeight, f.bits, f.compression, f.masks,
                       f.counted ? static_cast<std::uint32_t>(f.table.size()) : 0)
        .Table(f.table, f.core ? 3 : 4)
        .Pixels(GroundRows(f))
        .Build();
}

// ---- The runs ----

class BaseFormatRun : public ::testing::TestWithParam<BaseFormat> {};

TEST_P(BaseFormatRun, ChartsKeepTheFormatAndHoldTheDrawing) {
    const BaseFormat& f = GetParam();
    const test::ScratchDir scratch;
    const fs::path work = scratch / "work";
    fs::create_directory(work);
    test::WriteFileBytes(work / "Tarvelin.bmp", BaseFile(f));
    const test::RunResult run = test::RunProgram(work);
    ASSERT_EQ(run.out, "");
    ASSERT_EQ(run.exit_status, 0);

    const bool run_length = f.compression == kBiRle8 || f.compression == kBiRle4;
    for (const char* chart : {"Tarvelin EU2 VVC.bmp", "Tarvelin EU2 MPI.bmp"}) {
        SCOPED_TRACE(chart);
        const std::vector<std::uint8_t> bytes = test::ReadFileBytes(scratch / chart);
        ASSERT_GT(bytes.size(), 18u);
        EXPECT_EQ(bytes[14], f.core ? 12 : 40) << "header length";
        Dib dib = ReadBmp(bytes);
        EXPECT_EQ(dib.header, f.core ? HeaderKind::Core : HeaderKind::Info);
        EXPECT_EQ(dib.width, kWidth);
        EXPECT_EQ(dib.height, f.top_down ? -kHeight : kHeight);
        EXPECT_EQ(dib.bit_count, f.bits);
        EXPECT_EQ(dib.compression, run_length ? kBiRgb : f.compression);
        EXPECT_EQ(dib.masks, f.masks);
        EXPECT_EQ(dib.palette, f.table);

        struct Place { const char* what; std::int32_t x, y; TColor color; bool text = false; };
        // Pin 16 carries a VVC-only wire: its tracer lies over the cross on
        // the VVC chart, and the MPI chart shows the cross alone.
        const bool vvc = std::string_view(chart) == "Tarvelin EU2 VVC.bmp";
        const std::array<Place, 5> places{{
            {"pin 3's dot", PinX(3), PinY(3) - 9, clSilver},
            {"pin 16's centre", PinX(16), PinY(16), vvc ? clGray : clBlack},
            {"pin 4's outer disc", PinX(4), PinY(4) - 8, clBlue},
            {"the caption's ground", 20, kHeight - 21, clWhite, true},
            {"the untouched ground", kWidth - 1, 0, kGround},
        }};
        for (const Place& p : places) {
            const TColor shown = p.text ? TextGroundShown(f, dib, p.color) : Shown(f, p.color);
            EXPECT_EQ(test::ColorAt(dib, p.x, p.y), shown) << p.what;
        }
        if (f.bits == 32) {
            // Drawn pixels set every spare bit where the base sets any, and none where it sets none.
            const auto spare_of = [&](std::int32_t x, std::int32_t y) {
                const std::uint8_t* p = dib.Row(static_cast<std::uint32_t>(y)) + 4 * static_cast<std::size_t>(x);
                const std::uint32_t word = p[0] | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                                           std::uint32_t{p[3]} << 24;
                return word & SpareBits(dib);
            };
            const std::uint32_t drawn = f.spare != 0 ? SpareBits(dib) : 0;
            for (const Place& p : places) {
                EXPECT_EQ(spare_of(p.x, p.y), p.color == kGround ? f.spare : drawn) << p.what;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, BaseFormatRun, ::testing::ValuesIn(Formats()),
                         [](const ::testing::TestParamInfo<BaseFormat>& p) { return p.param.name; });

}  // namespace
}  // namespace pinchart
