#pragma once
// Marks every connector pin: a silver dot, a black cross, and its number.

#include "canvas/canvas.h"

namespace pinchart {

void DrawPins(TCanvas& canvas);

}  // namespace pinchart
