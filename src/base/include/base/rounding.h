#pragma once
// Coordinates are worked out in extended precision and become pixels only
// where a drawing call takes them: nearest integer, halves to the even one.
// Whole-number ratios round once, halves away from zero.

#include <cstdint>
#include <limits>

namespace pinchart {

// The extended precision of the coordinates. The charts' pixels are those of
// a 64-bit mantissa: a system whose long double is narrower needs a type of
// its own here.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "the coordinates need a 64-bit mantissa");

// Sets the floating-point unit to round to nearest, ties to even, once at start-up.
void SetRoundingMode();

std::int32_t Round(Extended value);

// value * num / den to the nearest integer, halves away from zero; den > 0.
constexpr std::int64_t MulDivRound(std::int64_t value, std::int64_t num, std::int64_t den) {
    const std::int64_t product = value * num;
    return product >= 0 ? (2 * product + den) / (2 * den) : -((-2 * product + den) / (2 * den));
}

}  // namespace pinchart
