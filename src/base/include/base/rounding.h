#pragma once
// Coordinates are worked out in extended precision and become pixels only
// where a drawing call takes them: nearest integer, halves to the even one.

#include <cstdint>

namespace pinchart {

// Sets the floating-point unit to round to nearest, ties to even, once at start-up.
void SetRoundingMode();

std::int32_t Round(long double value);

}  // namespace pinchart
