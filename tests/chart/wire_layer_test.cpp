#include "chart/wire_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "chart/pin_geometry.h"
#include "chart/wire_table.h"
#include "chart/layer_state.h"
#include "chart/pin_layer.h"
#include "support/picture_support.h"

namespace pinchart {
namespace {

using test::BoundsOf;
using test::Box;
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

// The colours down the column through a pin's centre, from 15 px above it
// to 14 px below.
std::vector<TColor> ColumnThrough(Dib& picture, std::int32_t pin) {
    std::vector<TColor> colors;
    for (std::int32_t y = PinY(pin) - 15; y < PinY(pin) + 15; ++y) colors.push_back(ColorAt(picture, PinX(pin), y));
    return colors;
}

// What that column shows on a marker of size 1 on a small pin: the halo's
// white, the outer disc's black rim and main colour, the tracer disc.
std::vector<TColor> MarkerColumn(const TWire& wire) {
    const std::pair<std::int32_t, TColor> bands[] = {
        {1, kGround}, {3, clWhite}, {1, clBlack}, {5, wire.Color}, {10, wire.Tracer},
        {5, wire.Color}, {1, clBlack}, {3, clWhite}, {1, kGround},
    };
    std::vector<TColor> colors;
    for (const auto& [count, color] : bands) colors.insert(colors.end(), static_cast<std::size_t>(count), color);
    return colors;
}

// The wire a chart shows on a pin, if any.
const TWire* ShownOn(ChartVariant variant, std::int32_t pin) {
    for (const TWire& wire : Wires) {
        if (wire.Pin == pin && (variant == ChartVariant::VVC || wire.MPI)) return &wire;
    }
    return nullptr;
}

const char* NameOf(ChartVariant variant) { return variant == ChartVariant::VVC ? "VVC" : "MPI"; }

// Each chart marks the pins of its own wires, in each wire's colours, and
// leaves every other pin, the VVC-only ones on the MPI chart among them, alone.
TEST(WireLayer, EachChartMarksExactlyItsWiresPins) {
    for (const ChartVariant variant : {ChartVariant::VVC, ChartVariant::MPI}) {
        Chart chart(variant);
        const std::vector<TColor> untouched(30, kGround);
        for (std::int32_t pin = 1; pin <= kPinCount; ++pin) {
            SCOPED_TRACE(testing::Message() << NameOf(variant) << ", pin " << pin);
            const TWire* shown = ShownOn(variant, pin);
            EXPECT_EQ(ColumnThrough(chart.picture, pin), shown ? MarkerColumn(*shown) : untouched);
        }
    }
}

// Each colour code, as the canvas writes it alone, on its white cell centred
// below the pin, one line of its own height below the pin number; none where
// the chart leaves the wire out.
TEST(WireLayer, LabelStandsOneLineBelowThePinNumber) {
    for (const ChartVariant variant : {ChartVariant::VVC, ChartVariant::MPI}) {
        Chart chart(variant, /*with_pins=*/true);
        TCanvas& canvas = chart.canvas;
        canvas.Font.SetSize(10);
        canvas.Font.SetStyle({fsBold});
        for (const TWire& wire : Wires) {
            SCOPED_TRACE(testing::Message() << NameOf(variant) << ", pin " << wire.Pin);
            const long double w = canvas.TextWidth(wire.Name);
            const std::int32_t h = canvas.TextHeight(wire.Name);
            const auto left = static_cast<std::int32_t>(std::nearbyint(PinX(wire.Pin) - w / 2));
            const std::int32_t top = PinY(wire.Pin) + PinSize(wire.Pin) / 3 + h;
            if (ShownOn(variant, wire.Pin) != nullptr) {
                EXPECT_EQ(test::TextDifference(chart.picture, left, top, wire.Name, 10, {fsBold}, kGround), "");
            } else {
                EXPECT_EQ(BoundsOf(chart.picture, PinX(wire.Pin) - 12, top, PinX(wire.Pin) + 12, top + h, kGround),
                          Box{});
            }
        }
        // In DejaVu Sans "UP" is 21 px wide, centred on pin 4 at x 455: the
        // cell starts at 444.5, rounded to the even 444.
        if (test::DrawsInTheLinuxFace()) {
            const std::int32_t top = PinY(4) + 15 + canvas.TextHeight("UP");
            EXPECT_EQ(canvas.TextWidth("UP"), 21);
            EXPECT_EQ(ColorAt(chart.picture, 444, top), clWhite);
            EXPECT_EQ(ColorAt(chart.picture, 443, top), kGround);
        }
    }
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
