/*
 * Draws on small pictures in memory and checks the pixels that come out, as a bounding box
 * (BoundsOf), as text (Mask) or one by one (ColorAt). A TCanvas is made over a Dib that the test
 * owns and draws straight into it, so the picture is read without a save or flush. Pen, brush and
 * font are set before the call that uses them. Lines and text share one pen position, from which
 * the next LineTo starts.
 */
#include "canvas/canvas.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "support/picture_support.h"

namespace pinchart {
namespace {

using test::BoundsOf;
using test::Box;
using test::ColorAt;
using test::Mask;
using test::PlainPicture;

TEST(Canvas, StartsFromTheDefaults) {
    Dib picture = PlainPicture(4, 4);
    TCanvas canvas(picture);
    EXPECT_EQ(canvas.Pen.Color(), clBlack);
    EXPECT_EQ(canvas.Pen.Width(), 1);
    EXPECT_EQ(canvas.Brush.Color(), clWhite);
    EXPECT_EQ(canvas.Brush.Style(), bsSolid);
    EXPECT_EQ(canvas.Font.Size(), 8);
    // 8 points at 96 pixels an inch is 8 * 96 / 72 = 10.7, rounded to 11. The minus sign marks it
    // as the height of the em and not of the whole text cell.
    EXPECT_EQ(canvas.Font.Height(), -11);
    EXPECT_EQ(canvas.Font.Style(), TFontStyles{});
    EXPECT_EQ(canvas.Font.Color(), clWindowText);
    EXPECT_EQ(canvas.Font.Name(), Settings().default_face);
    EXPECT_EQ(canvas.PenPos(), (TPoint{0, 0}));
}

// The height is -(points * ppi / 72): 10 points at 120 is 16.7, giving -17. A negative size turns
// the sign round, so -8 at 96 gives 11.
TEST(Canvas, FontSizeBecomesAnEmHeightRoundedHalvesAwayFromZero) {
    const struct {
        std::int32_t points, ppi, height;
    } cases[] = {
        {8, 96, -11},  {10, 96, -13},  {20, 96, -27},  {8, 120, -13}, {10, 120, -17},
        {20, 120, -33}, {8, 144, -16}, {10, 144, -20}, {20, 144, -40}, {-8, 96, 11},
        {3, 96, -4},   {0, 96, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " pt at " << c.ppi);
        EXPECT_EQ(FontHeightForSize(c.points, c.ppi), c.height);
    }
    TFont font;
    font.SetSize(20);
    EXPECT_EQ(font.Height(), -27);
    // Rounding to whole pixels must not change the size read back: 27 px is 27 * 72 / 96 = 20.25
    // points, and 20 is expected.
    EXPECT_EQ(font.Size(), 20);
}

TEST(Canvas, AttributeRulesOnAssignment) {
    TPen pen;
    pen.SetWidth(4);
    // A negative width is ignored and the old one stays, while 0 is accepted and kept as 0.
    pen.SetWidth(-3);
    EXPECT_EQ(pen.Width(), 4);
    pen.SetWidth(0);
    EXPECT_EQ(pen.Width(), 0);

    TBrush brush;
    brush.SetStyle(bsClear);
    // Setting a colour makes a clear brush solid again, so code that wants bsClear has to set the
    // style after the colour.
    brush.SetColor(clWhite);
    EXPECT_EQ(brush.Style(), bsSolid);
}

TEST(Canvas, EllipseStaysInsideItsRectangleRightAndBottomExcluded) {
    Dib picture = PlainPicture(12, 12);
    TCanvas canvas(picture);
    canvas.Brush.SetColor(clSilver);
    canvas.Ellipse(0, 0, 10, 10);
    // A right and bottom of 10 give pixels 0 to 9 in both directions, the pen's ring included.
    EXPECT_EQ(BoundsOf(picture, 0, 0, 12, 12, clWhite), (Box{0, 0, 10, 10}));
    EXPECT_EQ(ColorAt(picture, 0, 4), clBlack);   // the pen's ring
    EXPECT_EQ(ColorAt(picture, 5, 5), clSilver);  // the brush
    // Unlike lines and text, an ellipse leaves the pen position alone.
    EXPECT_EQ(canvas.PenPos(), (TPoint{0, 0}));
}

TEST(Canvas, ZeroWidthPenDrawsOnePixelWide) {
    Dib picture = PlainPicture(8, 3);
    TCanvas canvas(picture);
    canvas.Pen.SetWidth(0);
    canvas.MoveTo(0, 1);
    canvas.LineTo(5, 1);
    // One row, columns 0 to 4: the same pixels that a width of 1 would give.
    EXPECT_EQ(BoundsOf(picture, 0, 0, 8, 3, clWhite), (Box{0, 1, 5, 2}));
}

TEST(Canvas, OnePixelLineExcludesItsEndPoint) {
    Dib picture = PlainPicture(8, 2);
    TCanvas canvas(picture);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 0);
    EXPECT_EQ(Mask(picture, 0, 0, 8, 1, clWhite, clBlack), "#####...\n");
    // The position moves to the end point though that pixel stays white. The next LineTo starts
    // there and paints it, so joined lines leave no gap.
    EXPECT_EQ(canvas.PenPos(), (TPoint{5, 0}));
}

TEST(Canvas, WidePenStrokeHasRoundEndsReachingHalfTheWidthBeyond) {
    Dib picture = PlainPicture(32, 32);
    TCanvas canvas(picture);
    canvas.Pen.SetWidth(4);
    canvas.MoveTo(10, 10);
    canvas.LineTo(20, 20);
    // Half of 4 is 2, so the box starts at 10 - 2 = 8 and ends at 20 + 2 = 22, right and bottom
    // excluded.
    EXPECT_EQ(BoundsOf(picture, 0, 0, 32, 32, clWhite), (Box{8, 8, 22, 22}));
    EXPECT_EQ(ColorAt(picture, 8, 8), clWhite);  // the cap is round, not square
    EXPECT_EQ(ColorAt(picture, 15, 15), clBlack);
}

TEST(Canvas, DrawingIsClippedToThePicture) {
    Dib picture = PlainPicture(10, 10);
    TCanvas canvas(picture);
    canvas.Brush.SetColor(clBlack);
    canvas.Ellipse(-20, -20, 5, 5);
    // This rectangle is 4294967294 wide, more than a signed 32-bit integer holds, so its width has
    // to be worked out in a wider type.
    canvas.Ellipse(-2147483647, 3, 2147483647, 6);
    canvas.Pen.SetWidth(4);
    canvas.MoveTo(-100, 9);
    canvas.LineTo(100, 9);
    canvas.TextOut(8, -5, "Wide text");
    // The ellipse over rows 3 to 5 inks this pixel. The text cell reaches it later, but brush and
    // text are black too, so it stays black.
    EXPECT_EQ(ColorAt(picture, 9, 5), clBlack);
}

TEST(Canvas, EmptyPictureDrawsNothingAndFailsNothing) {
    Dib picture;
    TCanvas canvas(picture);
    canvas.Ellipse(0, 0, 10, 10);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 5);
    canvas.TextOut(0, 0, "1");
    // The line left the position at 5, 5. The text moves both coordinates, and its width is
    // measured although there is no pixel to draw on.
    EXPECT_EQ(canvas.PenPos(), (TPoint{canvas.TextWidth("1"), 0}));
}

TEST(Canvas, TextOutFillsExactlyItsBoxAndMovesThePenPosition) {
    Dib picture = PlainPicture(80, 40, clBlue);
    TCanvas canvas(picture);
    canvas.Font.SetSize(10);
    canvas.Font.SetStyle({fsBold});
    const std::int32_t w = canvas.TextWidth("UP"), h = canvas.TextHeight("UP");
    canvas.TextOut(5, 7, "UP");
    // The ground is blue and the brush the default white, so the whole cell shows against it and
    // not just the glyphs.
    EXPECT_EQ(BoundsOf(picture, 0, 0, 80, 40, clBlue), (Box{5, 7, 5 + w, 7 + h}));
    EXPECT_EQ(ColorAt(picture, 5, 7), clWhite);
    EXPECT_EQ(ColorAt(picture, 5 + w - 1, 7 + h - 1), clWhite);
    EXPECT_EQ(canvas.PenPos(), (TPoint{5 + w, 7}));

    // A line right after the text starts where the text ended.
    canvas.LineTo(5 + w, 30);
    // The line runs straight down from y 7 and stops before 30, so 29 is its last pixel.
    EXPECT_EQ(ColorAt(picture, 5 + w, 29), clBlack);
}

// Glyphs are grey-smoothed: their pixels run from the ground to the ink, all grey.
TEST(Canvas, TextOutDrawsGlyphsInTheWindowTextColour) {
    Dib picture = PlainPicture(40, 30);
    TCanvas canvas(picture);
    canvas.Font.SetSize(20);
    canvas.TextOut(2, 2, "80");
    std::int32_t inked = 0, black = 0;
    for (std::int32_t y = 0; y < 30; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            const TColor c = ColorAt(picture, x, y);
            // Smoothing with coloured edges would break this equality of the channels.
            EXPECT_TRUE(RedOf(c) == GreenOf(c) && GreenOf(c) == BlueOf(c));
            inked += c != clWhite;
            black += c == clBlack;
        }
    }
    EXPECT_GT(inked, 40);
    EXPECT_GT(black, 10);
}

TEST(Canvas, TextHeightIsOneCellTallerThanTheEm) {
    Dib picture = PlainPicture(4, 4);
    TCanvas canvas(picture);
    for (std::int32_t size : {8, 10, 20}) {
        SCOPED_TRACE(size);
        canvas.Font.SetSize(size);
        const std::int32_t h = canvas.TextHeight("X");
        // The font height is negative, so its sign is turned to compare the cell with the em.
        EXPECT_GT(h, -canvas.Font.Height());
        for (const char* text : {"1", "80", "g", "EU3 to EU2 VVC"}) EXPECT_EQ(canvas.TextHeight(text), h);
    }
    EXPECT_EQ(canvas.TextWidth(""), 0);
}

// Underline and strike-out each add bars across the text's advance and
// change nothing else of the plain text: the underline below its glyphs, the
// strike-out through them. Both styles at once give both.
TEST(Canvas, UnderlineAndStrikeOutDrawBarsAcrossTheText) {
    const auto written = [](TFontStyles style) {
        Dib picture = PlainPicture(60, 30);
        TCanvas canvas(picture);
        canvas.Font.SetStyle(style);
        canvas.TextOut(2, 2, "ab");
        return picture;
    };
    Dib plain = written({});
    // This canvas has the same default face and size as the one in written, so the width fits the
    // styled texts as well, provided a style adds nothing to the advance.
    const std::int32_t w = TCanvas(plain).TextWidth("ab");
    // The rows where `styled` differs from the plain text, each checked to be
    // a black bar from the text's left edge to its advance.
    const auto bar_rows = [&](Dib& styled) {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = 0; y < 30; ++y) {
            bool differs = false;
            for (std::int32_t x = 0; x < 60; ++x) differs = differs || ColorAt(styled, x, y) != ColorAt(plain, x, y);
            if (!differs) continue;
            rows.push_back(y);
            for (std::int32_t x = 0; x < 60; ++x) {
                const bool on_bar = x >= 2 && x < 2 + w;
                // Off the bar a styled pixel has to equal the plain one, which also catches glyphs
                // that moved.
                EXPECT_EQ(ColorAt(styled, x, y), on_bar ? clBlack : ColorAt(plain, x, y)) << x << ", " << y;
            }
        }
        return rows;
    };
    Dib underlined = written({fsUnderline}), struck = written({fsStrikeOut}), both = written({fsUnderline, fsStrikeOut});
    const std::vector<std::int32_t> under = bar_rows(underlined), strike = bar_rows(struck);
    const Box ink = BoundsOf(plain, 0, 0, 60, 30, clWhite);
    ASSERT_FALSE(under.empty());
    ASSERT_FALSE(strike.empty());
    // The box excludes its bottom, so y2 is the first row below the glyphs and the underline may
    // start right there.
    EXPECT_GE(under.front(), ink.y2);
    EXPECT_GT(strike.front(), ink.y1);
    EXPECT_LT(strike.back(), ink.y2 - 1);
    std::vector<std::int32_t> union_rows = strike;
    // bar_rows goes from top to bottom, so the strike-out rows must come first for the two vectors
    // to match.
    union_rows.insert(union_rows.end(), under.begin(), under.end());
    EXPECT_EQ(bar_rows(both), union_rows);
}

// The same shapes in every pixel format and row order give the same picture.
TEST(Canvas, DrawsTheSamePictureInEveryFormat) {
    // Draws in black on white alone, so that a 1-bit picture can hold the result exactly.
    auto draw = [](Dib& picture) {
        TCanvas canvas(picture);
        canvas.Brush.SetColor(clBlack);
        canvas.Ellipse(2, 2, 12, 12);
        canvas.Pen.SetWidth(4);
        canvas.MoveTo(3, 14);
        canvas.LineTo(15, 3);
    };
    Dib reference = PlainPicture(18, 16);
    draw(reference);
    const std::string expected = Mask(reference, 0, 0, 18, 16, clWhite, clBlack);
    for (std::int32_t height : {16, -16}) {
        for (std::uint16_t bits : std::initializer_list<std::uint16_t>{1, 4, 8, 16, 24, 32}) {
            SCOPED_TRACE(testing::Message() << bits << " bpp, height " << height);
            // At 1 bit, 18 pixels end inside the third byte of a row, so the narrow depths also
            // meet a partly used byte.
            Dib picture = PlainPicture(18, height, clWhite, bits);
            draw(picture);
            EXPECT_EQ(Mask(picture, 0, 0, 18, 16, clWhite, clBlack), expected);
        }
    }
}

}  // namespace
}  // namespace pinchart
