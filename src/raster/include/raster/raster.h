#pragma once
// Which pixels a shape covers, as horizontal spans clipped to the picture.
// Knows nothing of colours: the canvas fills the spans.

#include <cstdint>
#include <vector>

namespace pinchart {

struct Span {
    std::int32_t y = 0;
    std::int32_t x_begin = 0;  // first pixel
    std::int32_t x_end = 0;    // one past the last pixel
    friend bool operator==(const Span&, const Span&) = default;
};

// The picture's extent, the clip of every shape.
struct Extent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct EllipseSpans {
    std::vector<Span> interior;  // brush
    std::vector<Span> outline;   // pen, drawn after the interior
};

// The ellipse inscribed in columns x1..x2-1 and rows y1..y2-1, its outline
// drawn with a pen `pen_width` pixels wide. Reversed corners are swapped; a box
// with no width or no height draws nothing. A pen of 1 (or less) is the ring of
// the figure's pixels that have a 4-neighbour outside it. A pen w >= 2 reaches
// floor(w/2) pixels outside the box: its outline is the figure of the box grown
// by floor(w/2) less the figure of the box shrunk by w - floor(w/2), which the
// brush fills. Interior and outline never share a pixel.
EllipseSpans RasterEllipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                           std::int32_t pen_width, Extent clip);

// A 1-pixel line from (x0, y0) up to, not including, (x1, y1): one pixel a step
// along the longer axis, the other coordinate rounded to nearest with a half going
// to the smaller value. A zero-length line draws nothing.
std::vector<Span> RasterLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                             Extent clip);

// A solid stroke `width` pixels wide centred on the segment, with round caps
// centred on both end points: the figures of the w x w boxes with top left
// (X - floor(w/2), Y - floor(w/2)), joined by a parallelogram body. The same in
// either direction; zero length gives the cap alone; a width of 1 or less is
// the 1-pixel line.
std::vector<Span> RasterStroke(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                               std::int32_t width, Extent clip);

}  // namespace pinchart
