/*
 * Draws the table's wires at their pins as concentric discs, white, then Color, then Tracer, with
 * the name in bold below. Each disc paints over the one before, so their order matters. The white
 * disc scales with the pin, the other two with the wire's Size.
 */
#include "chart/wire_layer.h"

#include "base/rounding.h"
#include "chart/disc.h"
#include "chart/layer_state.h"
#include "chart/pin_geometry.h"
#include "chart/wire_table.h"

namespace pinchart {

namespace {

void DrawWire(TCanvas& canvas, const TWire& wire) {
    const Extended x = PinX(wire.Pin), y = PinY(wire.Pin), s = PinSize(wire.Pin);
    const Extended k3_3 = Extended(33) / 10;  // 3.3 rounded once, as the literal is
    const Extended size(wire.Size);

    canvas.Pen.SetColor(clWhite);
    canvas.Pen.SetWidth(1);
    canvas.Brush.SetColor(clWhite);
    // At a pin size of 45 the radius is about 13.6, which covers the pin layer's dot of 11.25.
    DrawDisc(canvas, x, y, s / k3_3);

    canvas.Pen.SetColor(clBlack);
    canvas.Pen.SetWidth(1);
    canvas.Brush.SetColor(wire.Color);
    DrawDisc(canvas, x, y, (1 + size) / 3 * 55 / k3_3);

    canvas.Pen.SetColor(wire.Tracer);
    canvas.Pen.SetWidth(1);
    canvas.Brush.SetColor(wire.Tracer);
    // A Size of 1 gives about 5.05 here against 11.1 for the disc beneath, which leaves a ring of
    // Color.
    DrawDisc(canvas, x, y, (1 + size) / 3 * 25 / k3_3);

    canvas.Font.SetSize(10);
    canvas.Font.SetStyle({fsBold});
    canvas.Brush.SetColor(clWhite);
    LabelText = wire.Name;
    const Extended h = canvas.TextHeight(LabelText);
    const Extended w = canvas.TextWidth(LabelText);
    // One line of its own height below the pin number.
    canvas.TextOut(Round(x - w / 2), Round(y + s / 3 + h), LabelText);
}

}  // namespace

void DrawWires(TCanvas& canvas, ChartVariant variant) {
    for (LayerCounter = 0; LayerCounter < static_cast<std::int32_t>(Wires.size()); ++LayerCounter) {
        const TWire& wire = Wires[static_cast<std::size_t>(LayerCounter)];
        // Only the MPI variant leaves wires out.
        if (variant == ChartVariant::MPI && !wire.MPI) continue;
        DrawWire(canvas, wire);
    }
}

}  // namespace pinchart
