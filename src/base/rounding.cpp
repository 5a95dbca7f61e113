#include "base/rounding.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace pinchart {

void SetRoundingMode() { std::fesetround(FE_TONEAREST); }

std::int32_t Round(Extended value) {
    // Out-of-range values saturate, so a wild coordinate is clipped, not undefined.
    constexpr Extended kMin = std::numeric_limits<std::int32_t>::min();
    constexpr Extended kMax = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(value)) return 0;
    const Extended r = std::nearbyint(value);
    if (r <= kMin) return std::numeric_limits<std::int32_t>::min();
    if (r >= kMax) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

}  // namespace pinchart
