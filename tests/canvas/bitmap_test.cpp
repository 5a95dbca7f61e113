/*
 * Tests a bitmap as the link between a file, a canvas and the file saved again. The main test
 * writes a white picture, loads it, draws a red ellipse through the canvas, saves it and reads it
 * back with ReadBmpFile. The others fix the empty start and a canvas that stays the same object,
 * with its settings, from call to call.
 */
#include "canvas/bitmap.h"

#include <gtest/gtest.h>

#include "bmp/bmp_reader.h"
#include "bmp/bmp_writer.h"
#include "canvas/bmp_file.h"
#include "support/bmp_builder.h"
#include "support/picture_support.h"

namespace pinchart {
namespace {

using test::ColorAt;
using test::PlainPicture;

TEST(Bitmap, NewPictureIsEmpty) {
    TBitmap picture;
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
}

TEST(Bitmap, HasOneCanvasMadeOnFirstUse) {
    TBitmap picture;
    TCanvas& canvas = picture.Canvas();
    canvas.Pen.SetWidth(4);
    EXPECT_EQ(&picture.Canvas(), &canvas);
    EXPECT_EQ(picture.Canvas().Pen.Width(), 4);
}

// Drawn pixels are what a save writes, in the rows' stored order.
TEST(Bitmap, SavesWhatWasDrawnAndKeepsTheRowOrder) {
    test::ScratchDir dir;
    for (std::int32_t height : {20, -20}) {
        SCOPED_TRACE(height);
        const std::vector<std::uint8_t> bytes = EncodeBmp(PlainPicture(30, height, clWhite));
        test::WriteFileBytes(dir.path() / "base.bmp", bytes);
        TBitmap picture;
        picture.LoadFromFile(dir.path() / "base.bmp");
        EXPECT_EQ(picture.Width(), 30);
        EXPECT_EQ(picture.Height(), 20);
        picture.Canvas().Brush.SetColor(clRed);
        picture.Canvas().Ellipse(0, 0, 10, 10);
        picture.SaveToFile(dir.path() / "chart.bmp");

        Dib saved = ReadBmpFile(dir.path() / "chart.bmp");
        EXPECT_EQ(saved.height, height);
        EXPECT_EQ(ColorAt(saved, 5, 5), clRed);
        // The ellipse covers rows 0 to 9. A save that mixed up the row order would move it to rows
        // 10 to 19 and turn this pixel red.
        EXPECT_EQ(ColorAt(saved, 5, 15), clWhite);
    }
}

}  // namespace
}  // namespace pinchart
