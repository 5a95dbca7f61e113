/*
 * Draws a silver dot with a black cross for pins 1 to kPinCount, the number centred below each.
 * Place and size follow from the pin number through the pin geometry. LayerCounter and LabelText
 * are shared with the wire layer, so the two must not run at once.
 */
#include "chart/pin_layer.h"

#include <string>

#include "base/rounding.h"
#include "chart/disc.h"
#include "chart/layer_state.h"
#include "chart/pin_geometry.h"

namespace pinchart {

namespace {

void DrawPin(TCanvas& canvas, std::int32_t pin) {
    const Extended x = PinX(pin), y = PinY(pin), s = PinSize(pin);
    // A size of 45 gives a radius of 11.25 and cross arms reaching about 7.95 along each axis.
    const Extended dot = s / 4;
    // The cross's unrounded ends lie on the dot's rim.
    const Extended h = s / 4 / Sqrt(2);

    canvas.Pen.SetColor(clSilver);
    canvas.Pen.SetWidth(1);
    canvas.Brush.SetColor(clSilver);
    DrawDisc(canvas, x, y, dot);

    canvas.Pen.SetColor(clBlack);
    canvas.Pen.SetWidth(4);
    canvas.MoveTo(Round(x - h), Round(y - h));
    canvas.LineTo(Round(x + h), Round(y + h));
    canvas.MoveTo(Round(x - h), Round(y + h));
    canvas.LineTo(Round(x + h), Round(y - h));

    canvas.Font.SetSize(8);
    canvas.Font.SetStyle({});
    canvas.Brush.SetColor(clWhite);
    LabelText = std::to_string(pin);
    // The width depends on the font, so the font is set first.
    const Extended w = canvas.TextWidth(LabelText);
    canvas.TextOut(Round(x - w / 2), Round(y + s / 3), LabelText);
}

}  // namespace

void DrawPins(TCanvas& canvas) {
    for (LayerCounter = 1; LayerCounter <= kPinCount; ++LayerCounter) DrawPin(canvas, LayerCounter);
}

}  // namespace pinchart
