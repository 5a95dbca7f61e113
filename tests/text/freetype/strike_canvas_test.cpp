// Text drawn on a canvas from a face's bitmap strike, in the face that
// fontconfig finds installed by the test setup.

#include <gtest/gtest.h>

#include <string>

#include "canvas/canvas.h"
#include "support/picture_support.h"

namespace pinchart {
namespace {

using test::BoundsOf;
using test::Box;
using test::Mask;
using test::PlainPicture;

// AR PL UMing's 13-pixel strike draws each digit 6 pixels wide where its
// outline is 7: the measure, the box and the pen position take the strike's.
TEST(Canvas, TextFromABitmapStrikeTakesTheStrikesAdvances) {
    Dib picture = PlainPicture(90, 30, clBlue);
    TCanvas canvas(picture);
    canvas.Font.SetName("AR PL UMing CN");
    canvas.Font.SetSize(10);
    const std::int32_t h = canvas.TextHeight("0");
    EXPECT_EQ(canvas.TextWidth("0123456789"), 60);
    canvas.TextOut(5, 2, "0123456789");
    EXPECT_EQ(BoundsOf(picture, 0, 0, 90, 30, clBlue), (Box{5, 2, 65, 2 + h}));
    EXPECT_EQ(canvas.PenPos(), (TPoint{65, 2}));
    // Bilevel: every pixel in the box is the ground or the ink.
    EXPECT_EQ(Mask(picture, 5, 2, 65, 2 + h, clWhite, clBlack).find('?'), std::string::npos);
}

}  // namespace
}  // namespace pinchart
