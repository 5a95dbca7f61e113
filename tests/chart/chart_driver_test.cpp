#include "chart/chart_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors.h"
#include "canvas/bitmap.h"
#include "support/picture_support.h"

namespace pinchart {
namespace {

using test::BoundsOf;
using test::Box;
using test::PlainPicture;

constexpr TColor kGround = 0x556677;

TEST(ChartDriver, NamesEachVariantsCaptionAndFile) {
    EXPECT_EQ(CaptionOf(ChartVariant::VVC), "EU3 to EU2 VVC");
    EXPECT_EQ(CaptionOf(ChartVariant::MPI), "EU3 to EU2 MPI");
    EXPECT_EQ(ChartFileOf(ChartVariant::VVC), std::filesystem::path("../Tarvelin EU2 VVC.bmp"));
    EXPECT_EQ(ChartFileOf(ChartVariant::MPI), std::filesystem::path("../Tarvelin EU2 MPI.bmp"));
    EXPECT_EQ(FailureLine(EReadError()), "EReadError: Stream read error\r\n");
    EXPECT_EQ(FailureLine(EOutOfMemory()), "EOutOfMemory: Out of memory\r\n");
}

// What a pass may throw, as the line the run ends with: the program's own
// failures as they are, the runtime's running out of memory as EOutOfMemory,
// anything else of the standard library's under the class "Exception".
TEST(ChartDriver, EveryFailureAPassCanThrowBecomesItsLine) {
    struct Case {
        std::function<void()> fail;
        std::string line;
    };
    const std::vector<Case> cases{
        {[] { throw EReadError(); }, "EReadError: Stream read error\r\n"},
        {[] { throw std::bad_alloc(); }, "EOutOfMemory: Out of memory\r\n"},
        {[] { throw std::bad_array_new_length(); }, "EOutOfMemory: Out of memory\r\n"},
        {[] { throw std::length_error("vector"); }, "Exception: vector\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            c.fail();
            ADD_FAILURE() << "nothing thrown";
        } catch (const std::exception&) {
            EXPECT_EQ(CurrentFailureLine(), c.line);
        }
    }
}

// The caption's white cell starts at x 20 and ends 20 px above the bottom
// edge, and holds the variant's caption as the canvas writes it alone.
TEST(ChartDriver, CaptionStandsInTheLowerLeftCornerOnAWhiteCell) {
    for (const ChartVariant variant : {ChartVariant::VVC, ChartVariant::MPI}) {
        for (std::int32_t height : {520, 1000, -700}) {
            SCOPED_TRACE(testing::Message() << CaptionOf(variant) << ", height " << height);
            TBitmap picture;
            picture.Picture() = PlainPicture(400, height, kGround);
            DrawCaption(picture, variant);
            TCanvas& canvas = picture.Canvas();
            const std::int32_t h = canvas.TextHeight("X"), w = canvas.TextWidth(CaptionOf(variant));
            const std::int32_t bottom = picture.Height() - 20;
            EXPECT_EQ(BoundsOf(picture.Picture(), 0, 0, 400, picture.Height(), kGround),
                      (Box{20, bottom - h, 20 + w, bottom}));
            EXPECT_EQ(test::TextDifference(picture.Picture(), 20, bottom - h, CaptionOf(variant), 20, {fsBold},
                                           kGround),
                      "");
            EXPECT_EQ(canvas.Font.Size(), 20);
            EXPECT_EQ(canvas.Font.Style(), TFontStyles{fsBold});
        }
    }
}

TEST(ChartDriver, CaptionOnAPictureLowerThanItIsClipped) {
    TBitmap picture;
    picture.Picture() = PlainPicture(400, 30, kGround);
    DrawCaption(picture, ChartVariant::VVC);
    const Box box = BoundsOf(picture.Picture(), 0, 0, 400, 30, kGround);
    EXPECT_EQ(box.y1, 0);
    EXPECT_EQ(box.y2, 10);
}

}  // namespace
}  // namespace pinchart
