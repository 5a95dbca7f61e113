/*
 * Sets the calling thread's rounding direction; Extended's integer arithmetic does not use it.
 */
#include "base/rounding.h"

#include <cfenv>

namespace pinchart {

void SetRoundingMode() { std::fesetround(FE_TONEAREST); }

}  // namespace pinchart
