// Text on Windows pixel for pixel: on every base format, what TCanvas::TextOut
// writes is exactly what the system's own TextOutW draws for the same request
// on a bitmap of the whole picture made from the picture's own file header,
// also where the text runs off the picture's edges.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "os/utf16.h"
#include "bmp/bmp_writer.h"
#include "canvas/canvas.h"
#include "text/settings.h"
#include "system_text.h"

namespace pinchart {
namespace {

using test::ChartLogFont;
using test::EmHeight;

struct Format {
    const char* name;
    std::uint16_t bits = 24;
    std::uint32_t compression = kBiRgb;
    std::array<std::uint32_t, 3> masks{};
    HeaderKind header = HeaderKind::Info;
    bool top_down = false;
    std::size_t entries = 0;  // of the colour table; 0: the depth's full count
};

void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

constexpr std::array<std::uint32_t, 3> k565{0xF800, 0x07E0, 0x001F};
constexpr std::array<std::uint32_t, 3> k101010{0x3FF00000, 0x000FFC00, 0x000003FF};

std::vector<Format> Formats() {
    return {
        {"Bits1", 1},
        {"Bits4", 4},
        {"Bits8", 8},
        {"Bits8ShortTable", 8, kBiRgb, {}, HeaderKind::Info, false, 20},
        {"Bits16As555", 16},
        {"Bits16Fields565", 16, kBiBitfields, k565},
        {"Bits24", 24},
        {"Bits32", 32},
        {"Bits32Fields", 32, kBiBitfields, {0x00FF0000, 0x0000FF00, 0x000000FF}},
        {"Bits32FieldsSwapped", 32, kBiBitfields, {0x000000FF, 0x0000FF00, 0x00FF0000}},
        {"Bits32Fields101010", 32, kBiBitfields, k101010},
        {"Core1", 1, kBiRgb, {}, HeaderKind::Core},
        {"Core8", 8, kBiRgb, {}, HeaderKind::Core},
        {"Core24", 24, kBiRgb, {}, HeaderKind::Core},
        {"TopDown1", 1, kBiRgb, {}, HeaderKind::Info, true},
        {"TopDown4", 4, kBiRgb, {}, HeaderKind::Info, true},
        {"TopDown24", 24, kBiRgb, {}, HeaderKind::Info, true},
        {"TopDown16Fields565", 16, kBiBitfields, k565, HeaderKind::Info, true},
    };
}

// Odd sizes, so that rows end inside a byte and carry padding, and wide
// enough that text in the middle leaves pixels on every side. The pixels are
// a pattern, so that any pixel moved or lost on the way shows.
constexpr std::int32_t kWidth = 301;
constexpr std::int32_t kHeight = 131;

Dib PictureOf(const Format& format) {
    Dib dib;
    dib.width = kWidth;
    dib.height = format.top_down ? -kHeight : kHeight;
    dib.bit_count = format.bits;
    dib.compression = format.compression;
    dib.masks = format.masks;
    dib.header = format.header;
    if (format.bits <= 8) {
        const std::size_t entries = format.entries != 0 ? format.entries : std::size_t{1} << format.bits;
        for (std::size_t i = 0; i < entries; ++i) {
            const auto v = static_cast<std::uint8_t>(i * 255 / (entries - 1));
            dib.palette.push_back({v, static_cast<std::uint8_t>(v ^ 0x55), static_cast<std::uint8_t>(255 - v), 0});
        }
    }
    dib.pixels = PixelBuffer(dib.PixelBytes());
    for (std::size_t i = 0; i < dib.pixels.size(); ++i) {
        dib.pixels.data()[i] = static_cast<std::uint8_t>(i * 37 + (i >> 7));
    }
    return dib;
}

struct Placement {
    std::int32_t x, y;
    std::string text;
    std::int32_t points;
    TFontStyles style;
    TColor ink = clBlack;
    std::optional<TColor> ground = clWhite;  // none: a clear brush
};

std::vector<Placement> Placements() {
    return {
        {163, 61, "42", 8, {}},
        {201, 77, "YR", 10, {fsBold}, 0x3366CC, 0x99FFCC},
        {-7, 9, "EU3", 10, {fsBold}},                                          // off the left edge
        {140, -12, "Wy", 20, {fsBold}},                                        // off the top
        {270, 115, "VVC", 20, {fsBold}},                                       // off the right and the bottom
        {-150, 40, "EU3 to EU2 MPI", 20, {fsBold}, clBlack, std::nullopt},     // wider than the picture, no ground
        {111, 30, "f/j", 8, {}, clWhite, clBlack},
        {120, 50, "fWf", 20, {fsItalic}, 0x0080FF, clSilver},                  // slanted glyphs reach past the box
        {90, 90, "Wy", 10, {fsUnderline, fsStrikeOut}, clPurple, clWhite},     // the bars
        {500, 10, "80", 8, {}},                                                // wholly outside
    };
}

// The text written as a chart writes it, through the canvas.
void CanvasTextOut(Dib& picture, const Placement& p) {
    TCanvas canvas(picture);
    canvas.Font.SetSize(p.points);
    canvas.Font.SetStyle(p.style);
    canvas.Font.SetColor(p.ink);
    if (p.ground) {
        canvas.Brush.SetColor(*p.ground);
    } else {
        canvas.Brush.SetStyle(bsClear);
    }
    canvas.TextOut(p.x, p.y, p.text);
}

// The same text drawn by the system on the whole picture's file.
std::vector<std::uint8_t> SystemTextOut(const std::vector<std::uint8_t>& file, const Placement& p) {
    LOGFONTW font = ChartLogFont(Utf16(Settings().default_face), EmHeight(p.points), p.style.Contains(fsBold));
    font.lfItalic = p.style.Contains(fsItalic);
    font.lfUnderline = p.style.Contains(fsUnderline);
    font.lfStrikeOut = p.style.Contains(fsStrikeOut);
    return test::SystemDrawn(file, p.x, p.y, Utf16(p.text), font, p.ink, p.ground);
}

// Where two BMP files differ first, or nothing when they are the same.
std::string FirstDifference(const std::vector<std::uint8_t>& drawn, const std::vector<std::uint8_t>& system) {
    if (drawn.size() != system.size()) return "sizes differ";
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != system[i]) return "byte " + std::to_string(i) + " of " + std::to_string(drawn.size());
    }
    return {};
}

class TextOnFormat : public testing::TestWithParam<Format> {};

TEST_P(TextOnFormat, TextPixelsAreTheSystemsOwn) {
    for (const Placement& p : Placements()) {
        SCOPED_TRACE(p.text + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
        Dib picture = PictureOf(GetParam());
        const std::vector<std::uint8_t> before = EncodeBmp(picture);
        CanvasTextOut(picture, p);
        const std::vector<std::uint8_t> system = SystemTextOut(before, p);
        EXPECT_EQ(FirstDifference(EncodeBmp(picture), system), "");
        if (p.x < kWidth) {
            EXPECT_NE(system, before) << "the case draws nothing";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, TextOnFormat, testing::ValuesIn(Formats()),
                         [](const testing::TestParamInfo<Format>& format) { return std::string(format.param.name); });

// Where the base sets the spare bits of its 32-bit pixels, the pixels the
// text draws get them set too; their colour bits are still the system's own.
TEST(TextOnSpareBits, DrawnPixelsGetTheSpareBitsTheBaseSets) {
    for (const Format& format : {Format{"Bits32", 32}, Format{"Bits32Fields101010", 32, kBiBitfields, k101010}}) {
        for (const std::optional<TColor> ground : {std::optional<TColor>(clWhite), std::optional<TColor>()}) {
            SCOPED_TRACE(std::string(format.name) + (ground ? " on a ground" : " without a ground"));
            Dib picture = PictureOf(format);
            const std::uint32_t spare = SpareBits(picture);
            for (std::size_t at = 0; at < picture.pixels.size(); at += 4) {
                picture.pixels.data()[at + 3] |= static_cast<std::uint8_t>(spare >> 24);
            }
            picture.spare_bits_set = true;
            const std::vector<std::uint8_t> before = EncodeBmp(picture);
            const Placement p{120, 50, "fWf", 20, {fsBold, fsItalic}, clBlack, ground};
            CanvasTextOut(picture, p);
            const std::vector<std::uint8_t> system = SystemTextOut(before, p);
            const std::vector<std::uint8_t> drawn = EncodeBmp(picture);
            ASSERT_EQ(drawn.size(), system.size());
            std::size_t changed = 0, wrong = 0;
            for (std::size_t at = drawn.size() - picture.pixels.size(); at < drawn.size(); at += 4) {
                std::uint32_t ours = 0, theirs = 0;
                std::memcpy(&ours, &drawn[at], 4);
                std::memcpy(&theirs, &system[at], 4);
                if ((ours & spare) != spare || (ours & ~spare) != (theirs & ~spare)) ++wrong;
                if (std::memcmp(&system[at], &before[at], 4) != 0) ++changed;
            }
            EXPECT_EQ(wrong, 0u);
            EXPECT_GT(changed, 100u);
        }
    }
}

// How many more GDI objects the process may make: brushes are made until the
// system refuses one, then freed. GetGuiResources counts the objects in use
// on Windows, but under Wine it is a stub that returns 0; the room left
// counts there too.
std::size_t RoomForGdiObjects() {
    struct Delete {
        void operator()(HBRUSH brush) const { DeleteObject(brush); }
    };
    std::vector<std::unique_ptr<std::remove_pointer_t<HBRUSH>, Delete>> brushes;
    while (HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3))) brushes.emplace_back(brush);
    return brushes.size();
}

// Every drawing context, bitmap and font of a call is freed with it: the
// objects in use and the room left are the same before and after more calls
// than a process has system handles (10,000 on Windows, 65,536 under Wine).
TEST(TextOnManyCalls, LeaveNoSystemObjectBehind) {
    Dib picture = PictureOf({"Bits24", 24});
    const Placement p{3, 3, "8", 8, {}};
    // The first call makes what the text engine keeps for the whole run.
    CanvasTextOut(picture, p);
    const DWORD in_use = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const std::size_t room = RoomForGdiObjects();
    ASSERT_GT(room, 1000u);
    for (int i = 0; i < 70000; ++i) CanvasTextOut(picture, p);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), in_use);
    EXPECT_EQ(RoomForGdiObjects(), room);
}

}  // namespace
}  // namespace pinchart
