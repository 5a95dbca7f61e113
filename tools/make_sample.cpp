// Draws the synthetic base picture that the README's run uses: a grey
// connector housing with a darker round cavity at every pin centre.
// Usage: make_sample OUTPUT.bmp [WIDTH HEIGHT]

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "canvas/bitmap.h"
#include "bmp/bmp_writer.h"
#include "base/errors.h"
#include "chart/pin_geometry.h"

namespace {

using namespace pinchart;

constexpr TColor kBackground = 0xEEEEEE;
constexpr TColor kHousing = 0x8C8C8C;
constexpr TColor kBlock = 0x7A7A7A;
constexpr TColor kCavity = 0x3C3C3C;
constexpr TColor kRim = 0x2A2A2A;

Dib BlankPicture(std::int32_t width, std::int32_t height) {
    Dib dib;
    dib.width = width;
    dib.height = height;
    dib.bit_count = 24;
    dib.x_pels_per_meter = dib.y_pels_per_meter = 3780;  // 96 dpi
    dib.pixels = PixelBuffer(dib.PixelBytes());
    return dib;
}

// A filled rectangle, right and bottom edges excluded, as 1-px lines.
void FillBox(TCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor c) {
    canvas.Pen.SetColor(c);
    canvas.Pen.SetWidth(1);
    for (std::int32_t y = y1; y < y2; ++y) {
        canvas.MoveTo(x1, y);
        canvas.LineTo(x2, y);
    }
}

void DrawConnector(TCanvas& canvas, std::int32_t width, std::int32_t height) {
    FillBox(canvas, 0, 0, width, height, kBackground);
    FillBox(canvas, 150, 120, 1560, 380, kHousing);
    FillBox(canvas, 185, 160, 370, 340, kBlock);   // the four large pins
    FillBox(canvas, 375, 165, 1010, 330, kBlock);  // middle block
    FillBox(canvas, 1130, 165, 1515, 330, kBlock); // right block
    for (std::int32_t pin = 1; pin <= kPinCount; ++pin) {
        const std::int32_t x = PinX(pin), y = PinY(pin), r = PinSize(pin) * 27 / 100;
        canvas.Pen.SetColor(kRim);
        canvas.Pen.SetWidth(1);
        canvas.Brush.SetColor(kCavity);
        canvas.Ellipse(x - r, y - r, x + r, y + r);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.bmp [WIDTH HEIGHT]\n");
        return 2;
    }
    const std::int32_t width = argc == 4 ? std::atoi(argv[2]) : kLayoutWidth;
    const std::int32_t height = argc == 4 ? std::atoi(argv[3]) : kLayoutHeight;
    try {
        TBitmap picture;
        picture.Picture() = BlankPicture(width, height);
        DrawConnector(picture.Canvas(), width, height);
        picture.SaveToFile(argv[1]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", e.ClassName().c_str(), e.Message().c_str());
        return 1;
    }
    return 0;
}
