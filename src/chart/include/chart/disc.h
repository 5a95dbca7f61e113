#pragma once
// A disc about a pin centre, as both layers draw their dots and markers:
// written once, so that both round its edges by the same rule.

#include "base/rounding.h"
#include "canvas/canvas.h"

namespace pinchart {

// The ellipse in the square of half-extent `half_extent` about (x, y). Each
// edge is worked out in full and rounded on its own, never the half-extent.
inline void DrawDisc(TCanvas& canvas, Extended x, Extended y, Extended half_extent) {
    canvas.Ellipse(Round(x - half_extent), Round(y - half_extent), Round(x + half_extent),
                   Round(y + half_extent));
}

}  // namespace pinchart
