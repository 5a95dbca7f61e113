/*
 * Checks the picture that DrawPins leaves: for each pin a silver dot, a black cross on it and its
 * number on a white cell below. The fixture draws the layer afresh before every test, and the
 * tests read the pixels back. Some compare worked-out coordinates for four pins; others derive the
 * place from PinX, PinY and PinSize and go over all 80. One measures text with the font that
 * DrawPins left in the canvas, and the last fixes the state it must leave.
 */
#include "chart/pin_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chart/pin_geometry.h"
#include "chart/layer_state.h"
#include "support/picture_support.h"

namespace pinchart {
namespace {

using test::ColorAt;
using test::PlainPicture;

// Differs from silver, black and white, the colours the layer draws with, and its unequal channels
// set it apart from the greys of smoothed text.
constexpr TColor kGround = 0x556677;

class PinLayer : public ::testing::Test {
protected:
    void SetUp() override { DrawPins(canvas_); }

    // The furthest pin centres are at x 1485 and y 292, so dots and numbers fit with room to spare
    // and nothing is clipped.
    Dib picture_ = PlainPicture(1700, 520, kGround);
    // Draws into picture_, so it has to be declared after it: members are built in this order and
    // destroyed in reverse.
    TCanvas canvas_{picture_};
};

// Pixel positions for one pin. For pin 1, centre 227, 217 and size 75, the dot is 38 wide and runs
// from 227 - 19 = 208 to 246. The stroke ends lie 13 from the centre, 19 * 0.707 = 13.4 rounded,
// at 214 and 240. The number starts 75 / 3 = 25 below the centre, at 242; at 7 px wide its left
// edge is 227 - 3.5 = 223.5, rounded to the even 224.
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
        // The middles fall on the pin's centre, (208 + 246) / 2 = 227 for pin 1, the row and
        // column where the round dot touches its square. Each side is then tested by its outermost
        // pixel and the one beyond it.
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
        // Unlike the dot's right and bottom, x2 and y2 of a stroke are points on its centre line,
        // so they are inked themselves.
        EXPECT_EQ(ColorAt(picture_, c.stroke_x2, c.stroke_y2), clBlack);
        EXPECT_EQ(ColorAt(picture_, c.stroke_x1, c.stroke_y2), clBlack);
        EXPECT_EQ(ColorAt(picture_, c.stroke_x2, c.stroke_y1), clBlack);
        // Between the arms the dot shows.
        EXPECT_EQ(ColorAt(picture_, PinX(c.pin), c.stroke_y1), clSilver);
    }
}

// The dot and cross of a pin as text: '.' the ground, 's' silver, '#' black.
std::string Marks(Dib& picture, std::int32_t pin, std::int32_t reach) {
    std::string text;
    // The window runs from -reach to reach - 1, so the centre lands at line and column reach,
    // counted from 0.
    for (std::int32_t y = PinY(pin) - reach; y < PinY(pin) + reach; ++y) {
        for (std::int32_t x = PinX(pin) - reach; x < PinX(pin) + reach; ++x) {
            const TColor c = ColorAt(picture, x, y);
            // An unexpected colour becomes '?', which neither pattern holds, so it fails the
            // comparison.
            text += c == kGround ? '.' : c == clSilver ? 's' : c == clBlack ? '#' : '?';
        }
        text += '\n';
    }
    return text;
}

TEST_F(PinLayer, EveryPinShowsTheDotAndCrossOfItsSize) {
    // The cross's strokes run from corner to corner of the square whose
    // corners lie on the dot's rim; each end is rounded on its own.
    const std::string small =
        "........................\n"
        ".........ssssss.........\n"
        "...##..ssssssssss..##...\n"
        "..#####sssssssssss####..\n"
        "..######ssssssssss####..\n"
        "...######ssssssss####...\n"
        "...s######ssssss######..\n"
        "..sss######ssss######s..\n"
        "..ssss######ss######ss..\n"
        ".ssssss############ssss.\n"
        ".sssssss##########sssss.\n"
        ".ssssssss########ssssss.\n"
        ".sssssssss######sssssss.\n"
        ".ssssssss########ssssss.\n"
        ".sssssss##########sssss.\n"
        "..sssss############sss..\n"
        "..ssss######ss######ss..\n"
        "...ss######ssss######...\n"
        "...#######ssssss######..\n"
        "..#######ssssssss#####..\n"
        "..######ssssssssss####..\n"
        "...####ssssssssss..##...\n"
        ".........ssssss.........\n"
        "........................\n";
    const std::string large =
        "........................................\n"
        "................ssssssss................\n"
        ".............ssssssssssssss.............\n"
        "...........ssssssssssssssssss...........\n"
        ".........ssssssssssssssssssssss.........\n"
        "......##ssssssssssssssssssssssss##......\n"
        ".....#####sssssssssssssssssssss####.....\n"
        ".....######ssssssssssssssssssss####.....\n"
        ".....s######ssssssssssssssssss####s.....\n"
        "....sss######ssssssssssssssss######s....\n"
        "....ssss######ssssssssssssss######ss....\n"
        "...ssssss######ssssssssssss######ssss...\n"
        "...sssssss######ssssssssss######sssss...\n"
        "..sssssssss######ssssssss######sssssss..\n"
        "..ssssssssss######ssssss######ssssssss..\n"
        "..sssssssssss######ssss######sssssssss..\n"
        ".sssssssssssss######ss######sssssssssss.\n"
        ".ssssssssssssss############ssssssssssss.\n"
        ".sssssssssssssss##########sssssssssssss.\n"
        ".ssssssssssssssss########ssssssssssssss.\n"
        ".sssssssssssssssss######sssssssssssssss.\n"
        ".ssssssssssssssss########ssssssssssssss.\n"
        ".sssssssssssssss##########sssssssssssss.\n"
        ".ssssssssssssss############ssssssssssss.\n"
        "..ssssssssssss######ss######ssssssssss..\n"
        "..sssssssssss######ssss######sssssssss..\n"
        "..ssssssssss######ssssss######ssssssss..\n"
        "...ssssssss######ssssssss######ssssss...\n"
        "...sssssss######ssssssssss######sssss...\n"
        "....sssss######ssssssssssss######sss....\n"
        "....ssss######ssssssssssssss######ss....\n"
        ".....s#######ssssssssssssssss######.....\n"
        ".....#######ssssssssssssssssss#####.....\n"
        ".....######ssssssssssssssssssss####.....\n"
        "......####ssssssssssssssssssssss##......\n"
        ".........ssssssssssssssssssssss.........\n"
        "...........ssssssssssssssssss...........\n"
        ".............ssssssssssssss.............\n"
        "................ssssssss................\n"
        "........................................\n";
    for (std::int32_t pin = 1; pin <= kPinCount; ++pin) {
        SCOPED_TRACE(pin);
        const bool is_large = PinSize(pin) == 75;
        // A reach of 20 or 12 is one more than half the dot's width, 19 or 11. It stops short of
        // the pin's number, which starts 25 or 15 below the centre, and of the next small dot,
        // which begins 25 - 11 = 14 px away.
        EXPECT_EQ(Marks(picture_, pin, is_large ? 20 : 12), is_large ? large : small);
    }
}

// Each number, as the canvas writes it alone, on its white cell centred
// below the pin, the left edge rounded half to even.
TEST_F(PinLayer, NumbersStandOnAWhiteBoxCentredBelowThePin) {
    // Set again so that the widths measured below do not depend on what the drawing left in the
    // canvas.
    canvas_.Font.SetSize(8);
    canvas_.Font.SetStyle({});
    for (std::int32_t pin = 1; pin <= kPinCount; ++pin) {
        SCOPED_TRACE(pin);
        const std::string label = std::to_string(pin);
        // Floating point keeps the half of an odd width, which an integer division would lose.
        const long double w = canvas_.TextWidth(label);
        // nearbyint follows the current rounding mode, by default halves to even: pin 3 gives 405
        // - 3.5 = 401.5 and so 402.
        const auto left = static_cast<std::int32_t>(std::nearbyint(PinX(pin) - w / 2));
        // 75 / 3 = 25 or 45 / 3 = 15 px below the centre, which leaves a gap under the dot's 19 or
        // 11.
        const std::int32_t top = PinY(pin) + PinSize(pin) / 3;
        EXPECT_EQ(test::TextDifference(picture_, left, top, label, 8, {}, kGround), "");
    }
    // In DejaVu Sans the numbers of pins 1 and 3 are 7 px wide, centred on
    // 223.5 and 401.5: their left edges go to the even neighbour, one down
    // and one up.
    if (test::DrawsInTheLinuxFace()) {
        for (const PinCase& c : kPins) {
            SCOPED_TRACE(c.pin);
            EXPECT_EQ(canvas_.TextWidth(std::to_string(c.pin)), c.label_width);
            EXPECT_EQ(ColorAt(picture_, c.label_left, c.label_top), clWhite);
            EXPECT_EQ(ColorAt(picture_, c.label_left - 1, c.label_top), kGround);
        }
    }
}

// Neighbouring pins of a row stand 25 px apart; their numbers must not touch.
// Along the rows of each row's number cells, the columns that hold anything
// but the ground form one run per pin, each about its own pin.
TEST_F(PinLayer, NoNumberOverlapsItsNeighbours) {
    // No font is set here: the cell height comes from the 8 point font that DrawPins leaves in the
    // canvas.
    const std::int32_t cell = canvas_.TextHeight("0");
    std::map<std::int32_t, std::vector<std::int32_t>> rows;  // pin centre's y: the pins
    for (std::int32_t pin = 1; pin <= kPinCount; ++pin) rows[PinY(pin)].push_back(pin);
    for (const auto& [y, pins] : rows) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        std::vector<std::int32_t> xs;
        for (const std::int32_t pin : pins) xs.push_back(PinX(pin));
        // Numbers do not run from left to right within a row: pin 14 stands at 955 but pin 15 at
        // 430. Sorted centres match the order in which the runs are found.
        std::sort(xs.begin(), xs.end());
        // One pin can speak for its row, since pins that share a y also share a size.
        const std::int32_t top = y + PinSize(pins.front()) / 3;
        std::vector<std::pair<std::int32_t, std::int32_t>> runs;  // [begin, end)
        // The extra 20 px at both ends leave room for the outer numbers, which reach about 7 px to
        // either side of their pin.
        for (std::int32_t x = xs.front() - 20; x < xs.back() + 20; ++x) {
            bool inked = false;
            for (std::int32_t row = top; row < top + cell; ++row) inked = inked || ColorAt(picture_, x, row) != kGround;
            if (!inked) continue;
            // A column right after the last run makes it longer; one after a gap starts a new run.
            // Numbers 14 px wide at 25 px apart leave 11 columns of ground between them, while
            // touching numbers would merge into one run and make the count below too small.
            if (!runs.empty() && runs.back().second == x) {
                ++runs.back().second;
            } else {
                runs.push_back({x, x + 1});
            }
        }
        // Stops the test on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(runs.size(), xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            EXPECT_TRUE(runs[i].first < xs[i] && xs[i] < runs[i].second) << "pin at x " << xs[i];
        }
    }
}

TEST_F(PinLayer, LeavesItsStateForTheWireLayer) {
    // The counter rests one past the last pin, while the label still holds the last number drawn.
    // A change to how DrawPins loops or ends would show here even if its pixels stayed the same.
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
