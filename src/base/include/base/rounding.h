#pragma once
// Coordinates are worked out in extended precision (Extended) and become
// pixels only where a drawing call takes them: nearest integer, halves to the
// even one (Round). Whole-number ratios round once, halves away from zero.

#include <cstdint>

#include "base/extended.h"

namespace pinchart {

// Sets the floating-point unit to round to nearest, ties to even, once at start-up.
void SetRoundingMode();

// value * num / den to the nearest integer, halves away from zero; den > 0.
constexpr std::int64_t MulDivRound(std::int64_t value, std::int64_t num, std::int64_t den) {
    const std::int64_t product = value * num;
    return product >= 0 ? (2 * product + den) / (2 * den) : -((-2 * product + den) / (2 * den));
}

}  // namespace pinchart
