// The rasteriser's edge cases: boxes and their edges, symmetry and the ring rule,
// the per-row ellipse against the plain stepping loop, clipping at every edge, and
// coordinates at the ends of the 32-bit range.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "raster/raster.h"

namespace pinchart {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr int kBrush = 1;
constexpr int kPen = 2;

// A picture of cell values (0 untouched) that notes spans painted twice or
// reaching outside it.
class Mask {
public:
    explicit Mask(Extent extent) : extent_(extent), cells_(static_cast<std::size_t>(extent.width * extent.height), 0) {}

    Mask& Paint(const std::vector<Span>& spans, int value) {
        for (const Span& s : spans) {
            if (s.y < 0 || s.y >= extent_.height || s.x_begin < 0 || s.x_end > extent_.width || s.x_begin >= s.x_end) {
                ++bad_spans_;
                continue;
            }
            for (int x = s.x_begin; x < s.x_end; ++x) {
                overlaps_ += Cell(x, s.y) != 0;
                Cell(x, s.y) = value;
            }
        }
        return *this;
    }

    int At(int x, int y) const {
        if (x < 0 || y < 0 || x >= extent_.width || y >= extent_.height) return 0;
        return cells_[static_cast<std::size_t>(y * extent_.width + x)];
    }
    int Count(int value) const { return static_cast<int>(std::count(cells_.begin(), cells_.end(), value)); }
    int Overlaps() const { return overlaps_; }
    int BadSpans() const { return bad_spans_; }
    int Width() const { return extent_.width; }
    int Height() const { return extent_.height; }

    // The smallest box {x1, y1, x2, y2} (right and bottom excluded) holding every set pixel.
    std::vector<int> Bounds() const {
        std::vector<int> box{extent_.width, extent_.height, 0, 0};
        for (int y = 0; y < extent_.height; ++y)
            for (int x = 0; x < extent_.width; ++x)
                if (At(x, y) != 0) {
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
                }
        return box;
    }

    friend bool operator==(const Mask& l, const Mask& r) { return l.cells_ == r.cells_; }

private:
    int& Cell(int x, int y) { return cells_[static_cast<std::size_t>(y * extent_.width + x)]; }
    Extent extent_;
    std::vector<int> cells_;
    int overlaps_ = 0;
    int bad_spans_ = 0;
};

Mask Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t pen, Extent extent) {
    const EllipseSpans spans = RasterEllipse(x1, y1, x2, y2, pen, extent);
    Mask mask(extent);
    mask.Paint(spans.interior, kBrush).Paint(spans.outline, kPen);
    return mask;
}

Mask Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t width, Extent extent) {
    Mask mask(extent);
    mask.Paint(width == 1 ? RasterLine(x0, y0, x1, y1, extent) : RasterStroke(x0, y0, x1, y1, width, extent), kPen);
    return mask;
}

// Zingl's ellipse-in-rectangle loop for a box of a+1 by b+1 pixels, stepping x
// only when twice the error reaches the x increment (and, so that it cannot stall,
// in a step without a y step). Gives the leftmost column plotted in each row.
std::vector<std::int64_t> SteppedLeftEdges(std::int64_t a, std::int64_t b) {
    std::vector<std::int64_t> left(static_cast<std::size_t>(b + 1), a + 1);
    const auto plot = [&](std::int64_t x, std::int64_t y) { left[static_cast<std::size_t>(y)] = std::min(left[static_cast<std::size_t>(y)], x); };
    const std::int64_t odd = b & 1;
    std::int64_t x0 = 0, x1 = a, y0 = (b + 1) / 2, y1 = y0 - odd;
    std::int64_t dx = 4 * (1 - a) * b * b, dy = 4 * (odd + 1) * a * a, err = dx + dy + odd * a * a;
    while (x0 <= x1) {
        plot(x0, y0);
        plot(x0, y1);
        const std::int64_t e2 = 2 * err;
        const bool y_step = e2 <= dy;
        if (y_step) {
            ++y0, --y1;
            dy += 8 * a * a;
            err += dy;
        }
        if (e2 >= dx || !y_step) {
            ++x0, --x1;
            dx += 8 * b * b;
            err += dx;
        }
    }
    for (; y0 - y1 <= b; ++y0, --y1) {  // a tip of one or two columns
        plot(x0 - 1, y0);
        plot(x0 - 1, y1);
    }
    return left;
}

// The ellipse of a width x height box at (x, y) has, in each visible row, the run
// that the stepping loop plots.
void ExpectSteppedRows(int x, int y, int width, int height, Extent extent) {
    const std::vector<std::int64_t> left = SteppedLeftEdges(width - 1, height - 1);
    const Mask mask = Ellipse(x, y, x + width, y + height, 1, extent);
    for (int row = 0; row < extent.height; ++row) {
        const int r = row - y;
        for (int col = 0; col < extent.width; ++col) {
            const int c = col - x;
            const std::int64_t edge = r >= 0 && r < height ? left[static_cast<std::size_t>(r)] : 0;
            const bool in = r >= 0 && r < height && c >= edge && c < width - edge;
            if ((mask.At(col, row) != 0) != in) {
                ADD_FAILURE() << width << " x " << height << " box at (" << x << ", " << y << "): row " << row
                              << ", column " << col;
                return;
            }
        }
    }
}

TEST(RasterEllipse, SetsOnlyColumnsZeroToNineAndRowsZeroToNine) {
    EXPECT_EQ(Ellipse(0, 0, 10, 10, 1, {20, 20}).Bounds(), (std::vector<int>{0, 0, 10, 10}));
}

TEST(RasterEllipse, FillsItsBoxSymmetricallyWithARingOfEdgePixels) {
    const Extent extent{48, 48};
    for (int w = 1; w <= 40; ++w) {
        for (int h = 1; h <= 40; ++h) {
            SCOPED_TRACE(testing::Message() << w << " x " << h);
            const Mask m = Ellipse(3, 2, 3 + w, 2 + h, 1, extent);
            ASSERT_EQ(m.Overlaps() + m.BadSpans(), 0);
            ASSERT_EQ(m.Bounds(), (std::vector<int>{3, 2, 3 + w, 2 + h}));
            for (int y = 2; y < 2 + h; ++y) {
                for (int x = 3; x < 3 + w; ++x) {
                    ASSERT_EQ(m.At(x, y), m.At(3 + w - 1 - (x - 3), y)) << x << ", " << y;
                    ASSERT_EQ(m.At(x, y), m.At(x, 2 + h - 1 - (y - 2))) << x << ", " << y;
                    if (m.At(x, y) == 0) continue;
                    const bool edge = !m.At(x - 1, y) || !m.At(x + 1, y) || !m.At(x, y - 1) || !m.At(x, y + 1);
                    ASSERT_EQ(m.At(x, y), edge ? kPen : kBrush) << x << ", " << y;
                }
            }
        }
    }
}

TEST(RasterEllipse, MatchesTheSteppingLoopForEveryBoxUpTo64) {
    for (int w = 1; w <= 64; ++w)
        for (int h = 1; h <= 64; ++h) ExpectSteppedRows(0, 0, w, h, {64, 64});
}

// Boxes of thousands of pixels seen through windows of a few rows, so that each
// window starts from the rows it shows.
TEST(RasterEllipse, MatchesTheSteppingLoopInWindowsOfLargeBoxes) {
    struct Box { int width, height; };
    for (const Box box : {Box{3001, 3001}, Box{4096, 517}, Box{611, 3999}, Box{3, 4000}, Box{2500, 1}}) {
        for (int window = 0; window < 8; ++window) {
            const int top = box.height * window / 8 - 7;
            ExpectSteppedRows(0, -top, box.width, box.height, {box.width, 24});
        }
    }
}

TEST(RasterEllipse, TakesReversedCornersSwapped) {
    const Mask upright = Ellipse(2, 3, 14, 11, 1, {16, 16});
    EXPECT_EQ(Ellipse(14, 11, 2, 3, 1, {16, 16}), upright);
    EXPECT_EQ(Ellipse(14, 3, 2, 11, 1, {16, 16}), upright);
    EXPECT_EQ(Ellipse(2, 11, 14, 3, 1, {16, 16}), upright);
}

TEST(RasterEllipse, DrawsThinBoxesWhollyInPenAndEmptyBoxesNotAtAll) {
    struct Case { int x1, y1, x2, y2, pen_pixels; };
    const Case cases[] = {
        {5, 5, 5, 12, 0}, {5, 5, 12, 5, 0}, {5, 5, 5, 5, 0},  // no width or no height
        {5, 5, 6, 6, 1},  {5, 5, 6, 12, 7}, {5, 5, 12, 6, 7},  // one pixel, one column, one row
        {5, 5, 7, 12, 14},                                      // two columns: all edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2);
        const Mask m = Ellipse(c.x1, c.y1, c.x2, c.y2, 1, {16, 16});
        EXPECT_EQ(m.Count(kPen), c.pen_pixels);
        EXPECT_EQ(m.Count(kBrush), 0);
    }
}

// A pen w wide reaches floor(w/2) pixels outside the box and covers the 1-px ring.
TEST(RasterEllipse, WidePenStraddlesTheEdgeRing) {
    const Mask ring = Ellipse(10, 10, 31, 27, 1, {48, 48});
    for (int pen : {2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << "pen " << pen);
        const Mask m = Ellipse(10, 10, 31, 27, pen, {48, 48});
        const int out = pen / 2;
        EXPECT_EQ(m.Overlaps() + m.BadSpans(), 0);
        EXPECT_EQ(m.Bounds(), (std::vector<int>{10 - out, 10 - out, 31 + out, 27 + out}));
        EXPECT_GT(m.Count(kBrush), 0);
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                if (ring.At(x, y) == kPen) {
                    EXPECT_EQ(m.At(x, y), kPen) << x << ", " << y;
                }
                EXPECT_EQ(m.At(x, y), m.At(40 - x, y)) << x << ", " << y;
                EXPECT_EQ(m.At(x, y), m.At(x, 36 - y)) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(Ellipse(10, 10, 16, 16, 9, {32, 32}).Count(kBrush), 0);
}

TEST(RasterLine, StepsFromTheStartUpToTheEnd) {
    struct Case { int x0, y0, x1, y1; std::vector<Span> spans; };
    const Case cases[] = {
        {0, 0, 5, 0, {{0, 0, 5}}},
        {5, 0, 0, 0, {{0, 1, 6}}},
        {3, 3, 3, 3, {}},
        {0, 0, 0, 3, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}},
        {0, 0, 4, 1, {{0, 0, 3}, {1, 3, 4}}},            // a half goes to the smaller row
        {4, 1, 0, 0, {{0, 1, 3}, {1, 3, 5}}},
        {0, 0, 1, 4, {{0, 0, 1}, {1, 0, 1}, {2, 0, 1}, {3, 1, 2}}},  // and to the smaller column
        {0, 0, 3, 3, {{0, 0, 1}, {1, 1, 2}, {2, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x0 << ", " << c.y0 << " to " << c.x1 << ", " << c.y1);
        EXPECT_EQ(RasterLine(c.x0, c.y0, c.x1, c.y1, {8, 8}), c.spans);
    }
}

TEST(RasterStroke, FourPixelsWideReachesTwoPixelsBeyondBothEnds) {
    const Mask forward = Line(10, 10, 20, 20, 4, {32, 32});
    EXPECT_EQ(forward.Bounds(), (std::vector<int>{8, 8, 22, 22}));
    EXPECT_EQ(Line(20, 20, 10, 10, 4, {32, 32}), forward);
}

TEST(RasterStroke, IsTheSameInEitherDirectionAndAtAnyPlace) {
    for (int width = 2; width <= 6; ++width) {
        for (int dy = -9; dy <= 9; ++dy) {
            for (int dx = -9; dx <= 9; ++dx) {
                SCOPED_TRACE(testing::Message() << "width " << width << " to " << dx << ", " << dy);
                const Mask m = Line(20, 20, 20 + dx, 20 + dy, width, {64, 64});
                ASSERT_EQ(m.BadSpans(), 0);
                ASSERT_EQ(Line(20 + dx, 20 + dy, 20, 20, width, {64, 64}), m);
                const Mask moved = Line(33, 27, 33 + dx, 27 + dy, width, {64, 64});
                for (int y = 0; y < 40; ++y)
                    for (int x = 0; x < 40; ++x) ASSERT_EQ(moved.At(x + 13, y + 7), m.At(x, y)) << x << ", " << y;
            }
        }
    }
}

TEST(RasterStroke, ZeroLengthIsTheCapAndNarrowPensAreTheLine) {
    const Mask cap = Line(10, 10, 10, 10, 4, {16, 16});
    const Mask disc = Ellipse(8, 8, 12, 12, 1, {16, 16});
    EXPECT_EQ(cap.Count(kPen), 12);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(cap.At(x, y) != 0, disc.At(x, y) != 0) << x << ", " << y;
    for (int width : {1, 0, -3})
        EXPECT_EQ(RasterStroke(1, 2, 9, 5, width, {16, 16}), RasterLine(1, 2, 9, 5, {16, 16}));
}

// Each shape near each edge and corner of a small picture is the crop of the same
// shape drawn whole on a larger one.
TEST(RasterClip, CutsEveryShapeAtEveryEdgeLikeALargerPicture) {
    const Extent small{16, 12};
    const Extent large{100, 100};
    const int shift = 40;
    const int places[][2] = {{-5, 3}, {10, 3}, {3, -5}, {3, 8}, {-5, -5}, {10, 8}, {-20, -20}, {-3, -3}};
    using Draw = Mask (*)(int x, int y, Extent extent);
    const Draw draws[] = {
        [](int x, int y, Extent e) { return Ellipse(x, y, x + 12, y + 9, 1, e); },
        [](int x, int y, Extent e) { return Ellipse(x, y, x + 12, y + 9, 3, e); },
        [](int x, int y, Extent e) { return Line(x, y, x + 12, y + 7, 1, e); },
        [](int x, int y, Extent e) { return Line(x + 12, y, x, y + 7, 1, e); },
        [](int x, int y, Extent e) { return Line(x, y, x + 12, y + 7, 4, e); },
    };
    for (const auto& place : places) {
        const int x = place[0], y = place[1];
        SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
        for (const Draw draw : draws) {
            const Mask clipped = draw(x, y, small);
            const Mask whole = draw(x + shift, y + shift, large);
            EXPECT_EQ(clipped.BadSpans() + clipped.Overlaps(), 0);
            for (int row = 0; row < small.height; ++row)
                for (int col = 0; col < small.width; ++col)
                    ASSERT_EQ(clipped.At(col, row), whole.At(col + shift, row + shift)) << col << ", " << row;
        }
    }
}

// Per row of the picture: the value that fills it wholly, 0 for an empty row and
// -1 for a mixed one.
std::vector<int> RowFills(const Mask& m) {
    std::vector<int> fills;
    for (int y = 0; y < m.Height(); ++y) {
        int fill = m.At(0, y);
        for (int x = 1; x < m.Width(); ++x) fill = m.At(x, y) == fill ? fill : -1;
        fills.push_back(fill);
    }
    return fills;
}

// Rows of fills: {count, fill} pairs one after the other.
std::vector<int> Rows(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<int> fills;
    for (const auto& [count, fill] : runs) fills.insert(fills.end(), static_cast<std::size_t>(count), fill);
    return fills;
}

constexpr Extent kWindow{64, 48};

TEST(RasterGiant, EllipsesAcrossTheWholeRangeAreClipped) {
    const Mask whole = Ellipse(kMin, kMin, kMax, kMax, 1, kWindow);
    EXPECT_EQ(whole.BadSpans() + whole.Overlaps(), 0);
    EXPECT_EQ(RowFills(whole), Rows({{48, kBrush}}));
    EXPECT_EQ(RowFills(Ellipse(kMin, 0, kMax, 10, 1, kWindow)), Rows({{1, kPen}, {8, kBrush}, {1, kPen}, {38, 0}}));
    EXPECT_EQ(RowFills(Ellipse(0, 0, 10, 10, kMax, kWindow)), Rows({{48, kPen}}));

    const Mask tall = Ellipse(0, kMin, 3, kMax, 1, kWindow);
    EXPECT_EQ(tall.Count(0), 61 * 48);
    const std::vector<int> pen_brush_pen{kPen, kBrush, kPen};
    for (int y = 0; y < 48; ++y) EXPECT_EQ(std::vector<int>({tall.At(0, y), tall.At(1, y), tall.At(2, y)}), pen_brush_pen) << y;
}

TEST(RasterGiant, LinesAcrossTheWholeRangeAreClipped) {
    EXPECT_EQ(RowFills(Line(-2000000000, 5, 2000000000, 7, 1, kWindow)), Rows({{6, 0}, {1, kPen}, {41, 0}}));
    // (2^31 - 1) / (2^32 - 1) of the way down is just under half a row.
    EXPECT_EQ(RowFills(Line(kMax, 0, kMin, 1, 1, kWindow)), Rows({{1, kPen}, {47, 0}}));
    const Mask diagonal = Line(kMin, kMin, kMax, kMax, 1, kWindow);
    EXPECT_EQ(diagonal.Count(kPen), 48);
    for (int i = 0; i < 48; ++i) EXPECT_EQ(diagonal.At(i, i), kPen) << i;
}

TEST(RasterGiant, StrokesAcrossTheWholeRangeAreClipped) {
    // Here the centre line runs just below y = 6 and the body's upper edge meets row 4 at x = 1.
    const Mask wide = Line(-2000000000, 5, 2000000000, 7, 4, kWindow);
    EXPECT_EQ(wide.BadSpans() + wide.Overlaps(), 0);
    EXPECT_EQ(RowFills(wide), Rows({{4, 0}, {1, -1}, {4, kPen}, {39, 0}}));
    EXPECT_EQ(wide.At(0, 4), kPen);
    EXPECT_EQ(wide.At(1, 4), 0);
    EXPECT_EQ(RowFills(Line(0, 0, 10, 10, kMax, kWindow)), Rows({{48, kPen}}));
    EXPECT_EQ(RowFills(Line(kMin, kMax, kMax, kMin, kMax, kWindow)), Rows({{48, kPen}}));
    EXPECT_EQ(RowFills(Line(kMin, kMin, kMin, kMin, kMax, kWindow)), Rows({{48, 0}}));
}

}  // namespace
}  // namespace pinchart
