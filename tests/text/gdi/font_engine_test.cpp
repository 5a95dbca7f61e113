// The Windows text engine against the system's own measures: widths from
// GetTextExtentPoint32W and heights from the text metrics of the font that
// the drawing-surface contract describes, the charts' requests first.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "os/utf16.h"
#include "system_text.h"
#include "text/font_engine.h"
#include "gdi/gdi_font.h"

namespace pinchart {
namespace {

using test::ChartLogFont;
using test::EmHeight;
using test::SystemFont;

FontEngine& Engine() { return FontEngine::Instance(); }

struct ChartFont {
    std::int32_t points;
    bool bold;
};

// The pin numbers, the colour codes and the captions in their fonts.
constexpr ChartFont kChartFonts[] = {{8, false}, {10, true}, {20, true}};
const std::vector<std::string> kChartTexts = {"1", "27", "80", "X", "UP", "YR", "BW", "S", "EU3 to EU2 VVC",
                                              "EU3 to EU2 MPI"};

TEST(GdiFontEngine, ChartTextsMeasureAsTheSystemMeasuresThem) {
    for (const std::string face : {"Tahoma", "MS Sans Serif", "No Such Face"}) {
        for (const ChartFont chart : kChartFonts) {
            SCOPED_TRACE(face + " " + std::to_string(chart.points) + (chart.bold ? " bold" : ""));
            const FontRequest request{face, EmHeight(chart.points), chart.bold};
            const SystemFont system(ChartLogFont(Utf16(face), EmHeight(chart.points), chart.bold));
            EXPECT_EQ(Engine().Metrics(request).CellHeight(), system.Metrics().tmHeight);
            EXPECT_EQ(Engine().Metrics(request).ascent, system.Metrics().tmAscent);
            for (const std::string& text : kChartTexts) {
                EXPECT_EQ(Engine().TextWidth(request, text), system.Width(Utf16(text))) << text;
            }
        }
    }
}

// The prefix the tests run in holds Tahoma itself, so the comparisons above
// are made on the face the charts use, not on a stand-in.
TEST(GdiFontEngine, TahomaIsDrawnInTahoma) {
    for (const bool bold : {false, true}) {
        const SystemFont system(ChartLogFont(L"Tahoma", EmHeight(8), bold));
        EXPECT_EQ(system.Face(), L"Tahoma");
        EXPECT_EQ(system.Metrics().tmWeight, bold ? 700 : 400);
    }
}

TEST(GdiFontEngine, TheRequestBecomesTheContractsFont) {
    FontRequest request{"Tahoma", -13, true, true, true, true};
    LOGFONTW font = LogFontFor(request);
    EXPECT_EQ(font.lfHeight, -13);
    EXPECT_EQ(font.lfWidth, 0);
    EXPECT_EQ(font.lfEscapement, 0);
    EXPECT_EQ(font.lfOrientation, 0);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_TRUE(font.lfItalic && font.lfUnderline && font.lfStrikeOut);
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.lfOutPrecision, OUT_DEFAULT_PRECIS);
    EXPECT_EQ(font.lfClipPrecision, CLIP_DEFAULT_PRECIS);
    EXPECT_EQ(font.lfQuality, DEFAULT_QUALITY);
    EXPECT_EQ(font.lfPitchAndFamily, DEFAULT_PITCH | FF_DONTCARE);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");

    request = {"Tahoma", 0};
    font = LogFontFor(request);
    EXPECT_EQ(font.lfWeight, 400);
    EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
    EXPECT_EQ(font.lfHeight, 0);
}

// A face name holds at most 31 UTF-16 units; letters outside ASCII count as
// the units they take.
TEST(GdiFontEngine, FaceNamesAreCutTo31Units) {
    const std::string face = "\xC3\x84" + std::string(40, 'a');  // A-umlaut, then 40 a
    const LOGFONTW font = LogFontFor({face, -11});
    EXPECT_EQ(std::wstring(font.lfFaceName), L"\u00C4" + std::wstring(30, L'a'));
}

TEST(GdiFontEngine, TextIsMeasuredAsItsUtf16) {
    const FontRequest request{"Tahoma", EmHeight(8)};
    const SystemFont system(ChartLogFont(L"Tahoma", EmHeight(8), false));
    EXPECT_EQ(Engine().TextWidth(request, ""), 0);
    EXPECT_EQ(Engine().TextWidth(request, "\xC3\x84\xE2\x86\x92x"), system.Width(L"\u00C4\u2192x"));
    // A malformed sequence counts as the replacement character.
    EXPECT_EQ(Engine().TextWidth(request, "a\xFF" "b"), system.Width(L"a\uFFFDb"));
}

TEST(GdiFontEngine, OneFontPerRequestKeptForTheRun) {
    const FontRequest regular{"Tahoma", EmHeight(8)};
    FontRequest bold = regular;
    bold.bold = true;
    EXPECT_EQ(RealisedGdiFont(regular).handle, RealisedGdiFont(regular).handle);
    EXPECT_NE(RealisedGdiFont(regular).handle, RealisedGdiFont(bold).handle);
    EXPECT_GT(Engine().TextWidth(bold, "EU3 to EU2 VVC"), Engine().TextWidth(regular, "EU3 to EU2 VVC"));
}

}  // namespace
}  // namespace pinchart
