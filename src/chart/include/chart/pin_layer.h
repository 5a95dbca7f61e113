#pragma once
// Marks every connector pin: a silver dot, a black cross, and its number.
// Both charts draw it first, so that the wire markers lie over it.

#include "canvas/canvas.h"

namespace pinchart {

void DrawPins(TCanvas& canvas);

}  // namespace pinchart
