#include "chart/pin_layer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chart/pin_geometry.h"
#include "chart/layer_state.h"
#include "support/picture_support.h"

namespace pinchart {
namespace {

using test::ColorAt;
using test::PlainPicture;

constexpr TColor kGround = 0x556677;

class PinLayer : public ::testing::Test {
protected:
    void SetUp() override { DrawPins(canvas_); }

    Dib picture_ = PlainPicture(1700, 520, kGround);
    TCanvas canvas_{picture_};
};

struct PinCase {
    std::int32_t pin;
    std::int32_t dot_x1, dot_y1, dot_x2, dot_y2;  // right and bottom excluded
    std::int32_t stroke_x1, stroke_y1, stroke_x2, stroke_y2;
    std::int32_t label_left, label_top, label_width;
};

// Pins 1 and 3 have odd-width numbers centred on 223.5 and 401.5: their left
// edges go to the even neighbour, one down and one up.
constexpr PinCase kPins[] = {
    {1, 208, 198, 246, 236, 214, 204, 240, 230, 224, 242, 7},
    {3, 394, 192, 416, 214, 397, 195, 413, 211, 402, 218, 7},
    {28, 319, 269, 357, 307, 325, 275, 351, 301, 331, 313, 14},
    {80, 1474, 281, 1496, 303, 1477, 284, 1493, 300, 1478, 307, 14},
};

TEST_F(PinLayer, DotsFillTheirSquareAndNoMore) {
    for (const PinCase& c : kPins) {
        SCOPED_TRACE(c.pin);
        const std::int32_t mid_x = (c.dot_x1 + c.dot_x2) / 2, mid_y = (c.dot_y1 + c.dot_y2) / 2;
        EXPECT_EQ(ColorAt(picture_, c.dot_x1, mid_y), clSilver);
        EXPECT_EQ(ColorAt(picture_, c.dot_x1 - 1, mid_y), kGround);
        EXPECT_EQ(ColorAt(picture_, c.dot_x2 - 1, mid_y), clSilver);
        EXPECT_EQ(ColorAt(picture_, c.dot_x2, mid_y), kGround);
        EXPECT_EQ(ColorAt(picture_, mid_x, c.dot_y1), clSilver);
        EXPECT_EQ(ColorAt(picture_, mid_x, c.dot_y1 - 1), kGround);
        EXPECT_EQ(ColorAt(picture_, mid_x, c.dot_y2 - 1), clSilver);
        EXPECT_EQ(ColorAt(picture_, mid_x, c.dot_y2), kGround);
    }
}

TEST_F(PinLayer, CrossIsBlackAtTheCentreAndAtEveryStrokeEnd) {
    for (const PinCase& c : kPins) {
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(ColorAt(picture_, PinX(c.pin), PinY(c.pin)), clBlack);
        EXPECT_EQ(ColorAt(picture_, c.stroke_x1, c.stroke_y1), clBlack);
        EXPECT_EQ(ColorAt(picture_, c.stroke_x2, c.stroke_y2), clBlack);
        EXPECT_EQ(ColorAt(picture_, c.stroke_x1, c.stroke_y2), clBlack);
        EXPECT_EQ(ColorAt(picture_, c.stroke_x2, c.stroke_y1), clBlack);
        // Between the arms the dot shows.
        EXPECT_EQ(ColorAt(picture_, PinX(c.pin), c.stroke_y1), clSilver);
    }
}

TEST_F(PinLayer, NumbersStandOnAWhiteBoxCentredBelowThePin) {
    if (!test::DrawsInTheLinuxFace()) GTEST_SKIP() << "the boxes are DejaVu Sans's";
    canvas_.Font.SetSize(8);
    canvas_.Font.SetStyle({});
    for (const PinCase& c : kPins) {
        SCOPED_TRACE(c.pin);
        const std::string label = std::to_string(c.pin);
        ASSERT_EQ(canvas_.TextWidth(label), c.label_width);
        const std::int32_t left = c.label_left, right = c.label_left + c.label_width;
        const std::int32_t bottom = c.label_top + canvas_.TextHeight(label);
        EXPECT_EQ(ColorAt(picture_, left, c.label_top), clWhite);
        EXPECT_NE(ColorAt(picture_, left - 1, c.label_top), clWhite);
        EXPECT_NE(ColorAt(picture_, left, c.label_top - 1), clWhite);
        EXPECT_EQ(ColorAt(picture_, right - 1, bottom - 1), clWhite);
        EXPECT_NE(ColorAt(picture_, right, bottom - 1), clWhite);
    }
}

// Neighbouring pins of a row stand 25 px apart; their numbers must not touch.
TEST_F(PinLayer, NoNumberOverlapsItsNeighbours) {
    canvas_.Font.SetSize(8);
    canvas_.Font.SetStyle({});
    for (std::int32_t a = 1; a <= kPinCount; ++a) {
        for (std::int32_t b = a + 1; b <= kPinCount; ++b) {
            if (PinY(a) != PinY(b)) continue;
            auto box = [&](std::int32_t pin) {
                const std::int32_t w = canvas_.TextWidth(std::to_string(pin));
                const auto left = static_cast<std::int32_t>(std::nearbyint(PinX(pin) - w / 2.0L));
                return std::pair{left, left + w};
            };
            const auto [a_left, a_right] = box(a);
            const auto [b_left, b_right] = box(b);
            EXPECT_TRUE(a_right <= b_left || b_right <= a_left) << "pins " << a << " and " << b;
        }
    }
}

TEST_F(PinLayer, LeavesItsStateForTheWireLayer) {
    EXPECT_EQ(LayerCounter, 81);
    EXPECT_EQ(LabelText, "80");
    EXPECT_EQ(canvas_.Pen.Color(), clBlack);
    EXPECT_EQ(canvas_.Pen.Width(), 4);
    EXPECT_EQ(canvas_.Brush.Color(), clWhite);
    EXPECT_EQ(canvas_.Font.Size(), 8);
    EXPECT_EQ(canvas_.Font.Style(), TFontStyles{});
}

}  // namespace
}  // namespace pinchart
