// Extended against the system's own long double, where that is the x87
// extended format: the platforms whose long double has a 64-bit significand
// build this test, and one that names it without one fails to compile here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "base/rounding.h"

namespace pinchart {
namespace {

static_assert(std::numeric_limits<long double>::digits == 64, "long double here is not the x87 extended format");

// The significand and exponent of a long double with a 64-bit significand.
struct Parts {
    bool negative;
    std::uint64_t significand;
    std::int32_t exponent;
    friend bool operator==(const Parts&, const Parts&) = default;
};

Parts PartsOf(long double v) {
    if (v == 0) return {std::signbit(v), 0, 0};
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(v), &exponent);
    return {std::signbit(v), static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
}

Parts PartsOf(Extended v) {
    if (v.Significand() == 0) return {v.Negative(), 0, 0};
    return {v.Negative(), v.Significand(), v.Exponent()};
}

void PrintTo(const Parts& p, std::ostream* os) {
    *os << (p.negative ? "-" : "+") << std::hex << p.significand << std::dec << " * 2^" << p.exponent;
}

// Every operation gives the bits of the system's own long double, the x87
// extended format: on operands of every size and sign, with ties and
// cancellations among them.
TEST(Extended, GivesTheX87ExtendedFormatsBits) {
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    const auto next = [&state] {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 20000; ++i) {
        // Integers up to 2^53 with scales of 2^-40 to 2^40: exact in both types.
        const auto a_int = static_cast<std::int64_t>(next() >> (11 + next() % 50)) - (i % 3 == 0 ? 1000 : 0);
        const auto b_int = static_cast<std::int64_t>(next() >> (11 + next() % 50)) + 1;
        const int a_scale = static_cast<int>(next() % 81) - 40, b_scale = static_cast<int>(next() % 81) - 40;
        const long double la = std::ldexp(static_cast<long double>(a_int), a_scale);
        const long double lb = std::ldexp(static_cast<long double>(b_int), b_scale);
        const Extended a = Extended(static_cast<double>(la)), b = Extended(static_cast<double>(lb));
        ASSERT_EQ(PartsOf(a), PartsOf(la));
        SCOPED_TRACE(testing::Message() << static_cast<double>(la) << " and " << static_cast<double>(lb));
        EXPECT_EQ(PartsOf(a + b), PartsOf(la + lb));
        EXPECT_EQ(PartsOf(a - b), PartsOf(la - lb));
        EXPECT_EQ(PartsOf(a * b), PartsOf(la * lb));
        EXPECT_EQ(PartsOf(a / b), PartsOf(la / lb));
        EXPECT_EQ(PartsOf((a / b) * (b / 3)), PartsOf((la / lb) * (lb / 3)));
        EXPECT_EQ(PartsOf((a / 7) - (b / 3)), PartsOf((la / 7) - (lb / 3)));
        EXPECT_EQ(PartsOf(Sqrt(b)), PartsOf(std::sqrt(lb)));
        EXPECT_EQ(PartsOf(Sqrt(b / 3)), PartsOf(std::sqrt(lb / 3)));
        EXPECT_EQ(Round(a / b), static_cast<std::int32_t>(std::clamp<long double>(
                                    std::nearbyint(la / lb), std::numeric_limits<std::int32_t>::min(),
                                    std::numeric_limits<std::int32_t>::max())));
    }
}

}  // namespace
}  // namespace pinchart
