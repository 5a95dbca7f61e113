#pragma once
// Colours in and out of a picture's own pixel format: direct BGR, 5-5-5 or
// bit-field masks, or the nearest entry of a colour table.

#include <cstdint>

#include "base/color.h"
#include "bmp/dib.h"

namespace pinchart {

// Pixels x_begin up to x_end (one past the last) of picture line y.
struct PixelRun {
    std::int32_t y = 0;
    std::int32_t x_begin = 0;
    std::int32_t x_end = 0;
};

class PixelCodec {
public:
    explicit PixelCodec(Dib& dib);

    // The stored value that stands for an RGB colour in this picture.
    std::uint32_t Encode(TColor rgb) const;
    TColor Decode(std::uint32_t stored) const;

    std::uint32_t Get(std::int32_t x, std::int32_t y) const;
    void Put(std::int32_t x, std::int32_t y, std::uint32_t stored);
    // The run must lie inside the picture.
    void Fill(const PixelRun& run, std::uint32_t stored);

private:
    enum class Kind { Indexed, Masked, Bgr24, Bgr32 };
    struct Channel {
        std::uint32_t mask = 0;
        int shift = 0;
        std::uint32_t max = 0;  // the field's largest value
    };

    std::uint32_t NearestIndex(TColor rgb) const;
    static Channel ChannelOf(std::uint32_t mask);

    Dib& dib_;
    Kind kind_;
    Channel red_, green_, blue_;
    std::uint32_t spare_fill_ = 0;  // what a drawn 32-bit pixel holds outside its colour masks
};

}  // namespace pinchart
