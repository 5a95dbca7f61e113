// Ellipses, 1-px lines and round-capped wide strokes as clipped row spans.
// All arithmetic is exact integer work in 64 and 128 bits, and every shape is
// computed only across the rows that the picture shows.

#include "raster/raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace pinchart {
namespace {

__extension__ using I128 = __int128;
__extension__ using U128 = unsigned __int128;

constexpr std::int64_t kFar = std::int64_t{1} << 40;  // beyond any coordinate
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// Rows of an ellipse looked back over to find the stepping state of its first
// visible row; only gigantic ellipses ever need more.
constexpr std::int64_t kMaxLookback = std::int64_t{1} << 18;

// A half-open run of columns in one row; empty when begin >= end.
struct Run {
    std::int64_t begin = kFar;
    std::int64_t end = -kFar;
    bool Empty() const { return begin >= end; }
};

struct Box {
    std::int64_t x1, y1, x2, y2;  // columns x1..x2-1, rows y1..y2-1
    bool Empty() const { return x1 >= x2 || y1 >= y2; }
};

std::uint64_t ISqrt(std::uint64_t v) {
    auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<long double>(v)));
    while (r > 0 && U128{r} * r > v) --r;
    while (U128{r + 1} * (r + 1) <= v) ++r;
    return r;
}

I128 FloorDiv(I128 n, I128 d) {  // d > 0
    const I128 q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

I128 CeilDiv(I128 n, I128 d) { return -FloorDiv(-n, d); }  // d > 0

void Emit(std::vector<Span>& out, std::int64_t y, Run run, Extent clip) {
    run.begin = std::max<std::int64_t>(run.begin, 0);
    run.end = std::min<std::int64_t>(run.end, clip.width);
    if (run.Empty()) return;
    out.push_back({static_cast<std::int32_t>(y), static_cast<std::int32_t>(run.begin),
                   static_cast<std::int32_t>(run.end)});
}

// The integer midpoint ellipse in a box of a+1 columns by b+1 rows, after Zingl's
// ellipse-in-rectangle stepping, with the x step taken only when twice the error
// reaches the x increment. In doubled units about the centre, the pixel rows at
// heights +-Y span the doubled columns -W(Y)..W(Y), for Y = b%2, b%2+2, ..., b.
// The stepping reduces to exact per-row tests: the step leaves row Y at the first
// column X <= W(Y) where g(X, Y) = b^2 (X-2)^2 + a^2 ((Y+1)^2 + 1) - a^2 b^2 <= 0,
// and also steps inward there when h(X, Y) = b^2 ((X-1)^2 + 1) + a^2 (Y+2)^2 - a^2 b^2
// >= 0. g(X, Y) <= 0 exactly when |X - 2| <= KG(Y), and h(X, Y) < 0 exactly when
// |X - 1| <= KH(Y + 2); either is -1 when no column passes. So each row costs O(1)
// whatever the size, in 128-bit arithmetic that holds for boxes of 2^32 pixels.
class HalfWidths {
public:
    HalfWidths(std::int64_t a, std::int64_t b)
        : a_(a), b_(b), tip_(a & 1), aa_(U128(a) * U128(a)), bb_(U128(b) * U128(b)) {}

    // W(first), W(first + 2), ..., W(last); first >= b%2 and of b's parity.
    void Fill(std::int64_t first, std::int64_t last, std::vector<std::int64_t>& out) const {
        std::int64_t w = Start(first);
        out.push_back(w);
        for (std::int64_t y = first; y < last; y += 2) out.push_back(w = Next(w, y));
    }

private:
    // Largest column of the ellipse's parity at or left of v.
    std::int64_t AtOrBelow(std::int64_t v) const { return v - ((v - a_) & 1); }

    std::int64_t KG(std::int64_t y) const {
        const U128 reach = U128(y + 1) * U128(y + 1) + 1;
        if (reach > bb_) return -1;
        return static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(aa_ * (bb_ - reach) / bb_)));
    }

    std::int64_t KH(std::int64_t y) const {
        if (y >= b_) return -1;
        const U128 t = aa_ * (bb_ - U128(y) * U128(y));
        const U128 q = t / bb_ + (t % bb_ != 0 ? 1 : 0);
        return q < 2 ? -1 : static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(q - 2)));
    }

    // The rightmost column of row y where the stepping may leave the row, or -1.
    std::int64_t Exit(std::int64_t y, std::int64_t w) const {
        const std::int64_t kg = KG(y);
        if (kg < 0) return -1;
        const std::int64_t e = std::min(w, AtOrBelow(2 + kg));
        return e < 2 - kg ? -1 : e;
    }

    // W(y + 2) from W(y); once the stepping has crossed the centre column only the
    // tip (one or two middle columns) remains.
    std::int64_t Next(std::int64_t w, std::int64_t y) const {
        const std::int64_t e = Exit(y, w);
        if (e < 0) return tip_;
        const std::int64_t kh = KH(y + 2);
        const bool inward = kh < 0 || e > 1 + kh || e < 1 - kh;
        return std::max(tip_, inward ? e - 2 : e);
    }

    // Bounds on W(y) for y > b%2 that need no history: W never passes the exit
    // of the row before, nor falls below the first column where h holds.
    std::int64_t Upper(std::int64_t y) const {
        const std::int64_t e = Exit(y - 2, a_);
        return e < 0 ? tip_ : std::max(tip_, e);
    }
    std::int64_t Lower(std::int64_t y) const {
        const std::int64_t kh = KH(y);
        const std::int64_t h = kh < 0 ? -1 : AtOrBelow(1 + kh);
        if (h < 0 || h < 1 - kh) return tip_;
        return std::max(tip_, std::min(Upper(y), h));
    }

    // The exact W(first). Next is monotone in w, so stepping both bounds from an
    // earlier row gives W(first) once they meet; the start row W(b%2) = a is exact.
    std::int64_t Start(std::int64_t first) const {
        for (std::int64_t span = 32;; span *= 4) {
            const std::int64_t from = first - 2 * span;
            if (from <= (b_ & 1)) {
                std::int64_t w = a_;
                for (std::int64_t y = b_ & 1; y < first; y += 2) w = Next(w, y);
                return w;
            }
            std::int64_t lo = Lower(from);
            std::int64_t hi = Upper(from);
            for (std::int64_t y = from; y < first; y += 2) {
                hi = Next(hi, y);
                lo = lo == hi ? hi : Next(lo, y);
            }
            // The bounds have met within 32 rows in every box tried, up to 2^32
            // pixels; should they not, the upper bound, a pixel or so off, stands in.
            if (lo == hi || span >= kMaxLookback) return hi;
        }
    }

    std::int64_t a_, b_, tip_;
    U128 aa_, bb_;
};

// The rows of the ellipse figure in a non-empty box that fits 32 bits.
void EllipseRows(const Box& box, std::int64_t y_begin, std::int64_t y_end, std::vector<Run>& runs) {
    runs.assign(static_cast<std::size_t>(std::max<std::int64_t>(y_end - y_begin, 0)), Run{});
    const std::int64_t first = std::max(y_begin, box.y1);
    const std::int64_t last = std::min(y_end, box.y2) - 1;
    if (first > last) return;
    const std::int64_t a = box.x2 - 1 - box.x1;
    const std::int64_t b = box.y2 - 1 - box.y1;
    const std::int64_t centre = box.y1 + box.y2 - 1;  // doubled
    const std::int64_t top = 2 * first - centre;
    const std::int64_t bottom = 2 * last - centre;
    const std::int64_t y_min = (top <= 0 && bottom >= 0) ? (b & 1) : std::min(std::abs(top), std::abs(bottom));
    const std::int64_t y_max = std::max(std::abs(top), std::abs(bottom));
    std::vector<std::int64_t> widths;
    widths.reserve(static_cast<std::size_t>((y_max - y_min) / 2 + 1));
    HalfWidths(a, b).Fill(y_min, y_max, widths);
    for (std::int64_t y = first; y <= last; ++y) {
        const std::int64_t w = widths[static_cast<std::size_t>((std::abs(2 * y - centre) - y_min) / 2)];
        const std::int64_t inset = (a - w) / 2;
        runs[static_cast<std::size_t>(y - y_begin)] = {box.x1 + inset, box.x2 - inset};
    }
}

// The box grown (or shrunk, for negative d) by d on every side, kept in 32 bits.
Box Grow(const Box& box, std::int64_t d) {
    const auto fit = [](std::int64_t v) { return std::clamp(v, kInt32Min, kInt32Max); };
    return {fit(box.x1 - d), fit(box.y1 - d), fit(box.x2 + d), fit(box.y2 + d)};
}

std::pair<std::int64_t, std::int64_t> VisibleRows(std::int64_t y1, std::int64_t y2, Extent clip) {
    return {std::max<std::int64_t>(y1, 0), std::min<std::int64_t>(y2, clip.height)};
}

// One row of an ellipse: the brush run inside the figure's row, pen on either side.
void EmitRingRow(EllipseSpans& out, std::int64_t y, const Run& row, const Run& brush, Extent clip) {
    if (brush.Empty()) {
        Emit(out.outline, y, row, clip);
        return;
    }
    Emit(out.outline, y, {row.begin, brush.begin}, clip);
    Emit(out.interior, y, brush, clip);
    Emit(out.outline, y, {brush.end, row.end}, clip);
}

void Reserve(EllipseSpans& out, std::int64_t rows) {
    out.interior.reserve(static_cast<std::size_t>(rows));
    out.outline.reserve(static_cast<std::size_t>(2 * rows));
}

// A 1-px pen: the ring is every pixel of the figure with a 4-neighbour outside it.
void EdgeRing(const Box& box, Extent clip, EllipseSpans& out) {
    const auto [first, end] = VisibleRows(box.y1, box.y2, clip);
    if (first >= end) return;
    Reserve(out, end - first);
    std::vector<Run> runs;
    EllipseRows(box, first - 1, end + 1, runs);
    for (std::int64_t y = first; y < end; ++y) {
        const auto i = static_cast<std::size_t>(y - first);
        const Run& up = runs[i];
        const Run& row = runs[i + 1];
        const Run& down = runs[i + 2];
        const Run brush{std::max({row.begin + 1, up.begin, down.begin}), std::min({row.end - 1, up.end, down.end})};
        EmitRingRow(out, y, row, brush, clip);
    }
}

// A pen w >= 2 wide straddles the 1-px ring: floor(w/2) pixels outside it and the
// rest inside, so the outline is the figure of the box grown by floor(w/2) less the
// figure of the box shrunk by w - floor(w/2); the brush fills the latter.
void WideRing(const Box& box, std::int64_t pen_width, Extent clip, EllipseSpans& out) {
    const std::int64_t outward = pen_width / 2;
    const Box outer = Grow(box, outward);
    const Box inner = Grow(box, outward - pen_width);
    const auto [first, end] = VisibleRows(outer.y1, outer.y2, clip);
    if (first >= end) return;
    Reserve(out, end - first);
    std::vector<Run> outer_runs;
    std::vector<Run> inner_runs;
    EllipseRows(outer, first, end, outer_runs);
    if (!inner.Empty()) EllipseRows(inner, first, end, inner_runs);
    for (std::int64_t y = first; y < end; ++y) {
        const auto i = static_cast<std::size_t>(y - first);
        const Run row = outer_runs[i];
        const Run brush = inner_runs.empty() ? Run{}
                                             : Run{std::max(row.begin, inner_runs[i].begin),
                                                   std::min(row.end, inner_runs[i].end)};
        EmitRingRow(out, y, row, brush, clip);
    }
}

// Steps t in [0, n) whose minor coordinate, d * t / n rounded to nearest with a
// half going to the smaller value, is k; n > 0, |d| <= n.
std::pair<I128, I128> StepsAt(I128 k, I128 d, I128 n) {
    I128 first = 1;
    I128 last = 0;
    if (d == 0 && k == 0) {
        first = 0;
        last = n - 1;
    } else if (d > 0) {  // the minor coordinate is k when (2k - 1) n < 2 d t <= (2k + 1) n
        first = FloorDiv((2 * k - 1) * n, 2 * d) + 1;
        last = FloorDiv((2 * k + 1) * n, 2 * d);
    } else if (d < 0) {
        first = CeilDiv(-(2 * k + 1) * n, -2 * d);
        last = CeilDiv(-(2 * k - 1) * n, -2 * d) - 1;
    }
    return {std::max<I128>(first, 0), std::min<I128>(last, n - 1)};
}

// The figure of the cap's w x w box at each end of a stroke.
Box CapBox(std::int64_t x, std::int64_t y, std::int64_t w) {
    return Grow({x - w / 2, y - w / 2, x - w / 2 + w, y - w / 2 + w}, 0);
}

// The stroke's body: p0 + r, p1 + r, p1 + l, p0 + l, filled by the top-left rule
// with points taken at pixel positions. A zero-length stroke has none.
class Body {
public:
    Body(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int64_t w) {
        if (x0 == x1 && y0 == y1) return;
        const double dx = static_cast<double>(x1 - x0);
        const double dy = static_cast<double>(y1 - y0);
        // The perpendicular of length w/2 that points right, or down when level;
        // r rounds it away from zero, l = -v rounds to nearest, halves outward.
        const bool flip = dy < 0 || (dy == 0 && dx > 0);
        const double scale = static_cast<double>(w) / 2 / std::sqrt(dx * dx + dy * dy);
        const double vx = (flip ? -dy : dy) * scale;
        const double vy = (flip ? dx : -dx) * scale;
        const auto away = [](double v) { return static_cast<std::int64_t>(v < 0 ? -std::ceil(-v) : std::ceil(v)); };
        const auto nearest = [](double v) { return static_cast<std::int64_t>(std::round(v)); };
        const std::int64_t rx = away(vx), ry = away(vy), lx = nearest(-vx), ly = nearest(-vy);
        corners_ = {{{x0 + rx, y0 + ry}, {x1 + rx, y1 + ry}, {x1 + lx, y1 + ly}, {x0 + lx, y0 + ly}}};
        present_ = true;
    }

    // Rows top..bottom-1 may hold pixels.
    std::int64_t Top() const { return present_ ? std::min({Y(0), Y(1), Y(2), Y(3)}) : kFar; }
    std::int64_t Bottom() const { return present_ ? std::max({Y(0), Y(1), Y(2), Y(3)}) : -kFar; }

    Run Row(std::int64_t y) const {
        if (!present_) return {};
        Run run{kFar, -kFar};
        int crossings = 0;
        for (std::size_t i = 0; i < corners_.size(); ++i) {
            auto p = corners_[i];
            auto q = corners_[(i + 1) % corners_.size()];
            if (p[1] > q[1]) std::swap(p, q);
            if (y < p[1] || y >= q[1]) continue;  // also skips level edges
            // The first pixel at or right of the crossing, exactly.
            const auto x = static_cast<std::int64_t>(p[0] + CeilDiv(I128(y - p[1]) * (q[0] - p[0]), q[1] - p[1]));
            run.begin = std::min(run.begin, x);
            run.end = std::max(run.end, x);
            ++crossings;
        }
        return crossings >= 2 ? run : Run{};
    }

private:
    std::int64_t Y(std::size_t i) const { return corners_[i][1]; }

    std::array<std::array<std::int64_t, 2>, 4> corners_{};
    bool present_ = false;
};

// Emits the union of up to three runs of one row, in order, merging overlaps.
void EmitUnion(std::vector<Span>& out, std::int64_t y, std::array<Run, 3> runs, Extent clip) {
    std::sort(runs.begin(), runs.end(), [](const Run& l, const Run& r) { return l.begin < r.begin; });
    Run current{};
    for (const Run& run : runs) {
        if (run.Empty()) continue;
        if (!current.Empty() && run.begin <= current.end) {
            current.end = std::max(current.end, run.end);
            continue;
        }
        Emit(out, y, current, clip);
        current = run;
    }
    Emit(out, y, current, clip);
}

}  // namespace

// A reversed box is taken with its corners swapped; a box with no width or no
// height draws nothing.
EllipseSpans RasterEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t pen_width, Extent clip) {
    EllipseSpans out;
    const Box box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    if (box.Empty() || clip.width <= 0 || clip.height <= 0) return out;
    if (pen_width <= 1) {
        EdgeRing(box, clip, out);
    } else {
        WideRing(box, pen_width, clip, out);
    }
    return out;
}

std::vector<Span> RasterLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Extent clip) {
    std::vector<Span> out;
    const std::int64_t dx = std::int64_t{x1} - x0;
    const std::int64_t dy = std::int64_t{y1} - y0;
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0 || clip.width <= 0 || clip.height <= 0) return out;
    const auto [first, end] = VisibleRows(std::min(y0, y1), std::max(y0, y1) + std::int64_t{1}, clip);
    out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(end - first, 0)));
    const std::int64_t sx = dx < 0 ? -1 : 1;
    const std::int64_t sy = dy < 0 ? -1 : 1;
    for (std::int64_t y = first; y < end; ++y) {
        const std::int64_t k = y - y0;
        if (std::abs(dy) > std::abs(dx)) {  // one pixel a row
            const std::int64_t t = k * sy;
            if (t < 0 || t >= n) continue;
            const auto x = static_cast<std::int64_t>(x0 + CeilDiv(2 * I128(dx) * t - n, 2 * I128(n)));
            Emit(out, y, {x, x + 1}, clip);
            continue;
        }
        const auto [t_first, t_last] = StepsAt(k, dy, n);
        if (t_first > t_last) continue;
        const std::int64_t xa = x0 + sx * static_cast<std::int64_t>(t_first);
        const std::int64_t xb = x0 + sx * static_cast<std::int64_t>(t_last);
        Emit(out, y, {std::min(xa, xb), std::max(xa, xb) + 1}, clip);
    }
    return out;
}

// A width of 1 or less is the 1-px line.
std::vector<Span> RasterStroke(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                               std::int32_t width, Extent clip) {
    if (width <= 1) return RasterLine(x0, y0, x1, y1, clip);
    std::vector<Span> out;
    if (clip.width <= 0 || clip.height <= 0) return out;
    const Box cap0 = CapBox(x0, y0, width);
    const Box cap1 = CapBox(x1, y1, width);
    const Body body(x0, y0, x1, y1, width);
    const std::int64_t top = std::min({cap0.y1, cap1.y1, body.Top()});
    const std::int64_t bottom = std::max({cap0.y2, cap1.y2, body.Bottom()});
    const auto [first, end] = VisibleRows(top, bottom, clip);
    if (first >= end) return out;
    out.reserve(static_cast<std::size_t>(end - first));
    std::vector<Run> runs0;
    std::vector<Run> runs1;
    EllipseRows(cap0, first, end, runs0);
    EllipseRows(cap1, first, end, runs1);
    for (std::int64_t y = first; y < end; ++y) {
        const auto i = static_cast<std::size_t>(y - first);
        EmitUnion(out, y, {runs0[i], runs1[i], body.Row(y)}, clip);
    }
    return out;
}

}  // namespace pinchart
