/*
 * Fixes where the 80 pins stand and how large they are, as PinX, PinY and PinSize work it out from
 * a pin number. A table gives the ends of each run of numbers; loops then check sizes, distinct
 * centres and vertical alignment over whole ranges.
 */
#include "chart/pin_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

namespace pinchart {
namespace {

struct PinCase {
    std::int32_t pin, x, y, size;
};

// The first and last pin of every run, and numbers that name no pin.
constexpr PinCase kPins[] = {
    {1, 227, 217, 75},    {2, 301, 217, 75},    {3, 405, 203, 45},   {14, 955, 203, 45},
    {15, 430, 203, 45},   {26, 980, 203, 45},   {27, 264, 288, 75},  {28, 338, 288, 75},
    {29, 405, 292, 45},   {40, 955, 292, 45},   {41, 430, 292, 45},  {52, 980, 292, 45},
    {53, 1160, 203, 45},  {59, 1460, 203, 45},  {60, 1185, 203, 45}, {66, 1485, 203, 45},
    {67, 1160, 292, 45},  {73, 1460, 292, 45},  {74, 1185, 292, 45}, {80, 1485, 292, 45},
    {0, 0, 0, 45},        {-1, 0, 0, 45},       {81, 0, 0, 45},
    {std::numeric_limits<std::int32_t>::min(), 0, 0, 45},
    {std::numeric_limits<std::int32_t>::max(), 0, 0, 45},
};

// A number that names no pin gives 0, 0 and the small size instead of failing. The two extreme
// integers are there because arithmetic on the number ahead of a range check could overflow.
TEST(PinGeometry, GivesTheCentreAndSizeOfEachRunsEnds) {
    for (const PinCase& c : kPins) {
        SCOPED_TRACE(c.pin);
        EXPECT_EQ(PinX(c.pin), c.x);
        EXPECT_EQ(PinY(c.pin), c.y);
        EXPECT_EQ(PinSize(c.pin), c.size);
    }
}

TEST(PinGeometry, OnlyTheFourLeftmostPinsAreLarge) {
    for (std::int32_t pin = 1; pin <= kPinCount; ++pin) {
        SCOPED_TRACE(pin);
        const bool large = pin == 1 || pin == 2 || pin == 27 || pin == 28;
        EXPECT_EQ(PinSize(pin), large ? 75 : 45);
    }
}

TEST(PinGeometry, AllEightyCentresAreDistinct) {
    std::set<std::pair<std::int32_t, std::int32_t>> centres;
    for (std::int32_t pin = 1; pin <= kPinCount; ++pin) centres.insert({PinX(pin), PinY(pin)});
    EXPECT_EQ(centres.size(), 80u);
}

// Pins 3 to 26 pair with 29 to 52, and 53 to 66 with 67 to 80. The large pins are left out: 27
// stands at x 264, not at the 227 of pin 1.
TEST(PinGeometry, LowerPinsStandStraightBelowTheirUpperPartners) {
    for (std::int32_t pin = 3; pin <= 26; ++pin) {
        SCOPED_TRACE(pin);
        EXPECT_EQ(PinX(pin + 26), PinX(pin));
    }
    for (std::int32_t pin = 53; pin <= 66; ++pin) {
        SCOPED_TRACE(pin);
        EXPECT_EQ(PinX(pin + 14), PinX(pin));
    }
}

}  // namespace
}  // namespace pinchart
