/*
 * Checks Extended arithmetic and its rounding to 32-bit integers against fixed answers, so the
 * tests do not depend on the system's long double. The Round tests compare whole numbers, while
 * the last test splits each value into sign, significand and exponent and compares them exactly.
 */
#include "base/rounding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace pinchart {
namespace {

// Halves are exact in binary, so these are true ties: 398.5 goes down to 398 and 401.5 up to 402,
// both even.
TEST(Round, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        std::int32_t expected;
    } cases[] = {
        {398.5, 398}, {401.5, 402}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {0.25, 0}, {-0.75, -1},
        {444.5, 444}, {919.5, 920}, {7.9549, 8}, {-7.9549, -8}, {11.25, 11}, {18.75, 19}, {0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Round(Extended(c.value)), c.expected);
    }
}

TEST(Round, SaturatesOutOfRange) {
    EXPECT_EQ(Round(Extended(1e30)), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Round(Extended(-1e30)), std::numeric_limits<std::int32_t>::min());
    // One past the largest value, the nearest whole number that must saturate.
    EXPECT_EQ(Round(Extended(2147483648.0)), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(Round(Extended(-2147483649.0)), std::numeric_limits<std::int32_t>::min());
    // This is the minimum itself, so it is in range.
    EXPECT_EQ(Round(Extended(-2147483648.0)), std::numeric_limits<std::int32_t>::min());
}

// Edges of the marker discs and of the large pin's cross, each rounded on its own.
TEST(Round, MarkerAndCrossEdgesLandOnTheirPixels) {
    // Divided in Extended, because a double literal 3.3 would bring in its own coarser rounding.
    const Extended k3_3 = Extended(33) / 10;
    // 2/3 * 55 / 3.3 is about 11.11, and 455 less that is 443.89, which rounds to 444.
    EXPECT_EQ(Round(455 - Extended(2) / 3 * 55 / k3_3), 444);
    EXPECT_EQ(Round(455 + Extended(2) / 3 * 25 / k3_3), 460);
    // 18.75 / 1.41421 is about 13.26, leaving 213.74.
    EXPECT_EQ(Round(227 - Extended(75) / 4 / Sqrt(2)), 214);
}

// A value as sign, significand and exponent: significand * 2^exponent.
struct Parts {
    bool negative;
    std::uint64_t significand;
    std::int32_t exponent;
    friend bool operator==(const Parts&, const Parts&) = default;
};

// A zero gets exponent 0 whatever it stores, so zeros differ only by sign.
Parts PartsOf(Extended v) { return {v.Negative(), v.Significand(), v.Significand() == 0 ? 0 : v.Exponent()}; }

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Parts.
void PrintTo(const Parts& p, std::ostream* os) {
    *os << (p.negative ? "-" : "+") << std::hex << p.significand << std::dec << " * 2^" << p.exponent;
}

// The geometry's own values carry the bits that x87's long double gives them,
// on every system, whatever its own long double.
TEST(Extended, GeometryValuesCarryTheX87Bits) {
    const Extended k3_3 = Extended(33) / 10;
    const struct {
        const char* what;
        Extended value;
        // Each significand has its top bit set: 0xB504F333F9DE6484 * 2^-63 is about 1.41421.
        Parts expected;
    } cases[] = {
        {"sqrt 2", Sqrt(2), {false, 0xB504F333F9DE6484u, -63}},
        {"3.3", k3_3, {false, 0xD333333333333333u, -62}},
        {"2/3*55/3.3", Extended(2) / 3 * 55 / k3_3, {false, 0xB1C71C71C71C71C8u, -60}},
        {"75/4/sqrt 2", Extended(75) / 4 / Sqrt(2), {false, 0xD421CD00E8D09DCCu, -60}},
        {"45/3.3", Extended(45) / k3_3, {false, 0xDA2E8BA2E8BA2E8Cu, -60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PartsOf(c.value), c.expected);
    }
}

}  // namespace
}  // namespace pinchart
