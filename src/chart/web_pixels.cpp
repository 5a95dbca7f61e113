// For the page's worker: a chart's pixels as the browser's canvas takes them
// (RGBA, opaque, top row first), decoded by the program's own BMP reader, so
// that a copy in another format holds exactly the chart's colours.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/color.h"
#include "bmp/bmp_reader.h"
#include "bmp/pixel_codec.h"

namespace {

// The last decoded pixels, kept until the worker has copied them out.
std::vector<std::uint8_t> decoded;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* pinchart_pixels(const std::uint8_t* bytes, std::size_t size, std::int32_t* width,
                                                  std::int32_t* height) {
    pinchart::Dib dib = pinchart::ReadBmp(std::span(bytes, size));
    const std::int32_t w = dib.Empty() ? 0 : dib.width;
    const std::int32_t h = dib.Empty() ? 0 : static_cast<std::int32_t>(dib.AbsHeight());
    decoded.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    const pinchart::PixelCodec codec(dib);
    std::uint8_t* out = decoded.data();
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x, out += 4) {
            const pinchart::TColor colour = codec.Decode(codec.Get(x, y));
            out[0] = pinchart::RedOf(colour);
            out[1] = pinchart::GreenOf(colour);
            out[2] = pinchart::BlueOf(colour);
        }
    }
    *width = w;
    *height = h;
    return decoded.data();
}

EMSCRIPTEN_KEEPALIVE void pinchart_release_pixels() { std::vector<std::uint8_t>().swap(decoded); }

}  // extern "C"
