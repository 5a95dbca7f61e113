#pragma once
// Marks every wired pin of a chart: a white halo, a disc in the wire's main
// colour, a disc in its tracer colour, and its colour code below the pin.

#include "canvas/canvas.h"
#include "chart/chart_variant.h"

namespace pinchart {

void DrawWires(TCanvas& canvas, ChartVariant variant);

}  // namespace pinchart
