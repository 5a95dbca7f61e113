#include "chart/wire_layer.h"

#include <gtest/gtest.h>


#include "chart/pin_geometry.h"
#include "chart/wire_table.h"
#include "chart/layer_state.h"
#include "chart/pin_layer.h"
#include "support/picture_support.h"

namespace pinchart {
namespace {

using test::ColorAt;
using test::PlainPicture;

constexpr TColor kGround = 0x556677;

struct Chart {
    explicit Chart(ChartVariant variant, bool with_pins = false) {
        if (with_pins) DrawPins(canvas);
        DrawWires(canvas, variant);
    }
    Dib picture = PlainPicture(1700, 520, kGround);
    TCanvas canvas{picture};
};

TEST(WireLayer, MarkerOfRowZeroLandsOnItsRectangles) {
    Chart chart(ChartVariant::VVC);
    Dib& p = chart.picture;
    // Halo (441, 189)-(469, 217).
    EXPECT_EQ(ColorAt(p, 441, 203), clWhite);
    EXPECT_EQ(ColorAt(p, 440, 203), kGround);
    EXPECT_EQ(ColorAt(p, 455, 189), clWhite);
    EXPECT_EQ(ColorAt(p, 455, 188), kGround);
    EXPECT_EQ(ColorAt(p, 455, 216), clWhite);
    EXPECT_EQ(ColorAt(p, 455, 217), kGround);
    // Outer disc (444, 192)-(466, 214), black outline.
    EXPECT_EQ(ColorAt(p, 443, 203), clWhite);
    EXPECT_EQ(ColorAt(p, 444, 203), clBlack);
    EXPECT_EQ(ColorAt(p, 445, 203), clBlue);
    EXPECT_EQ(ColorAt(p, 465, 203), clBlack);
    EXPECT_EQ(ColorAt(p, 455, 192), clBlack);
    EXPECT_EQ(ColorAt(p, 455, 213), clBlack);
    // Inner disc (450, 198)-(460, 208).
    EXPECT_EQ(ColorAt(p, 449, 203), clBlue);
    EXPECT_EQ(ColorAt(p, 450, 203), clPurple);
    EXPECT_EQ(ColorAt(p, 459, 203), clPurple);
    EXPECT_EQ(ColorAt(p, 460, 203), clBlue);
    EXPECT_EQ(ColorAt(p, 455, 198), clPurple);
    EXPECT_EQ(ColorAt(p, 455, 208), clBlue);
}

TEST(WireLayer, OneLetterRowsShowPlainDiscs) {
    Chart chart(ChartVariant::VVC);
    // Row 13, "W" on pin 61: white inside the outer disc's black outline.
    const std::int32_t wx = PinX(61), wy = PinY(61);
    EXPECT_EQ(ColorAt(chart.picture, wx, wy), clWhite);
    EXPECT_EQ(ColorAt(chart.picture, wx - 8, wy), clWhite);
    EXPECT_EQ(ColorAt(chart.picture, wx - 11, wy), clBlack);
    EXPECT_EQ(ColorAt(chart.picture, wx + 10, wy), clBlack);
    // Row 12, "B" on pin 59: black throughout.
    for (std::int32_t dx = -11; dx <= 10; ++dx) EXPECT_EQ(ColorAt(chart.picture, PinX(59) + dx, PinY(59)), clBlack);
}

TEST(WireLayer, MpiChartLeavesTheVvcOnlyPinsAlone) {
    Chart vvc(ChartVariant::VVC), mpi(ChartVariant::MPI);
    for (const TWire& wire : Wires) {
        SCOPED_TRACE(wire.Pin);
        const std::int32_t x = PinX(wire.Pin), y = PinY(wire.Pin);
        EXPECT_EQ(ColorAt(vvc.picture, x, y), wire.Tracer);
        EXPECT_EQ(ColorAt(mpi.picture, x, y), wire.MPI ? wire.Tracer : kGround);
        EXPECT_EQ(ColorAt(mpi.picture, x + 12, y), wire.MPI ? clWhite : kGround);
    }
}

TEST(WireLayer, LabelStandsOneLineBelowThePinNumber) {
    if (!test::DrawsInTheLinuxFace()) GTEST_SKIP() << "the box is DejaVu Sans's";
    Chart chart(ChartVariant::VVC, /*with_pins=*/true);
    TCanvas& canvas = chart.canvas;
    canvas.Font.SetSize(10);
    canvas.Font.SetStyle({fsBold});
    // "UP" is 21 x 15 px, centred on pin 4 at x 455: the box starts at 444.5,
    // rounded to the even 444.
    const std::int32_t h = canvas.TextHeight("UP"), w = canvas.TextWidth("UP");
    ASSERT_EQ(w, 21);
    const std::int32_t left = 444, top = PinY(4) + 15 + h;
    EXPECT_EQ(ColorAt(chart.picture, left, top), clWhite);
    EXPECT_EQ(ColorAt(chart.picture, left + w - 1, top + h - 1), clWhite);
    EXPECT_EQ(ColorAt(chart.picture, left + w, top + h - 1), kGround);
    EXPECT_EQ(ColorAt(chart.picture, left, top + h), kGround);
}

TEST(WireLayer, NeighbouringHalosMeetInWhite) {
    Chart chart(ChartVariant::VVC, /*with_pins=*/true);
    // Pins 25 and 14 stand 25 px apart; their halos overlap at x 941 to 943.
    for (std::int32_t x = 941; x <= 943; ++x) EXPECT_EQ(ColorAt(chart.picture, x, 203), clWhite);
    EXPECT_EQ(ColorAt(chart.picture, 944, 203), clBlack);  // pin 14's outline
}

TEST(WireLayer, LeavesTheStateThatTheCaptionUses) {
    const struct {
        ChartVariant variant;
        TColor pen;
        const char* label;
    } cases[] = {{ChartVariant::VVC, clBlack, "B"}, {ChartVariant::MPI, clGray, "US"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Chart chart(c.variant);
        EXPECT_EQ(LayerCounter, 18);
        EXPECT_EQ(LabelText, c.label);
        EXPECT_EQ(chart.canvas.Pen.Color(), c.pen);
        EXPECT_EQ(chart.canvas.Pen.Width(), 1);
        EXPECT_EQ(chart.canvas.Brush.Color(), clWhite);
        EXPECT_EQ(chart.canvas.Font.Size(), 10);
        EXPECT_EQ(chart.canvas.Font.Style(), TFontStyles{fsBold});
    }
}

}  // namespace
}  // namespace pinchart
