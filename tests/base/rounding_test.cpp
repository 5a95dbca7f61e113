#include "base/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pinchart {
namespace {

TEST(Round, HalvesGoToTheEvenNeighbour) {
    const struct {
        long double value;
        std::int32_t expected;
    } cases[] = {
        {398.5L, 398}, {401.5L, 402}, {-2.5L, -2}, {-3.5L, -4}, {0.5L, 0}, {1.5L, 2},
        {444.5L, 444}, {919.5L, 920}, {7.9549L, 8}, {-7.9549L, -8}, {11.25L, 11}, {18.75L, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value));
        EXPECT_EQ(Round(c.value), c.expected);
    }
}

TEST(Round, SaturatesOutOfRangeAndNan) {
    EXPECT_EQ(Round(1e30L), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Round(-1e30L), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Round(std::numeric_limits<long double>::quiet_NaN()), 0);
}

// Edges of the marker discs and of the large pin's cross, each rounded on its own.
TEST(Round, MarkerAndCrossEdgesLandOnTheirPixels) {
    EXPECT_EQ(Round(455 - 2.0L / 3 * 55 / 3.3L), 444);
    EXPECT_EQ(Round(455 + 2.0L / 3 * 25 / 3.3L), 460);
    EXPECT_EQ(Round(227 - 75.0L / 4 / std::sqrt(2.0L)), 214);
}

}  // namespace
}  // namespace pinchart
