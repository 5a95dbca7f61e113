// libFuzzer target: any bytes through ReadBmp. A picture that loads is drawn
// on through TBitmap and TCanvas (an ellipse, a 4-px line, a text, a 1-px
// line), encoded with EncodeBmp, and must read back exactly as it was written.
// Only pinchart::Exception may leave ReadBmp; anything else is a finding.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <vector>

#include "canvas/bitmap.h"
#include "bmp/bmp_reader.h"
#include "bmp/bmp_writer.h"
#include "base/errors.h"

namespace {

using namespace pinchart;

// Encoding copies every pixel byte and reading back copies them again; a legal
// but huge picture would only run into the fuzzer's RSS limit, so pictures
// with more pixel bytes than this are drawn on but not encoded.
constexpr std::size_t kMaxEncodedBytes = std::size_t{16} << 20;
// Pictures up to this size on both sides take shape positions from the file,
// which can put a shape anywhere; larger ones keep the shapes in a box at their
// top left corner. Shapes cost time by the row and by the pixel, and a run
// that fills a picture of a million rows only slows the fuzzer down.
constexpr std::int32_t kMaxFreeShapeSide = 1024;
constexpr std::int32_t kCornerBox = 64;
constexpr const char* kText = "EU3 to EU2 VVC";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "bmp_fuzzer: %s\n", what);
    std::abort();
}

std::int32_t Saturate(std::int64_t v) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Shapes that cross every edge of the picture, shifted by the picture's
// resolution fields, which nothing else reads and the fuzzer sets freely; the
// low bits of one also give the ellipse's pen width. After the text, a 1-px
// line starts where the text ended.
void Draw(TBitmap& bitmap) {
    const Dib& dib = bitmap.Picture();
    const bool free_shapes = bitmap.Width() <= kMaxFreeShapeSide && bitmap.Height() <= kMaxFreeShapeSide;
    const std::int64_t w = free_shapes ? bitmap.Width() : std::min(bitmap.Width(), kCornerBox);
    const std::int64_t h = free_shapes ? bitmap.Height() : std::min(bitmap.Height(), kCornerBox);
    const std::int64_t dx = free_shapes ? dib.x_pels_per_meter : 0;
    const std::int64_t dy = free_shapes ? dib.y_pels_per_meter : 0;

    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen.SetColor(clBlue);
    canvas.Pen.SetWidth(static_cast<std::int32_t>(static_cast<std::uint32_t>(dib.y_pels_per_meter) % 8));
    canvas.Brush.SetColor(clYellow);
    canvas.Ellipse(Saturate(dx - 2), Saturate(dy - 2), Saturate(w - dx + 2), Saturate(h - dy + 2));
    canvas.Pen.SetColor(clRed);
    canvas.Pen.SetWidth(4);
    canvas.MoveTo(Saturate(dx - 3), Saturate(h - dy + 1));
    canvas.LineTo(Saturate(w - dx + 1), Saturate(dy - 3));
    canvas.Brush.SetColor(clWhite);
    canvas.TextOut(Saturate(dx), Saturate(dy), kText);
    canvas.Pen.SetWidth(1);
    canvas.LineTo(Saturate(w - dx), Saturate(h - dy));
}

bool SameTable(const std::vector<RgbQuad>& a, const std::vector<RgbQuad>& b) {
    // The writer stores 0 in every entry's fourth byte.
    return std::ranges::equal(a, b, [](const RgbQuad& x, const RgbQuad& y) {
        return x.blue == y.blue && x.green == y.green && x.red == y.red;
    });
}

void CheckReadsBack(const Dib& written, std::span<const std::uint8_t> file) {
    const Dib back = ReadBmp(file);
    if (back.width != written.width || back.height != written.height || back.bit_count != written.bit_count ||
        back.compression != written.compression || back.masks != written.masks || back.header != written.header ||
        back.x_pels_per_meter != written.x_pels_per_meter || back.y_pels_per_meter != written.y_pels_per_meter) {
        Fail("the encoded picture reads back with other header fields");
    }
    if (!SameTable(back.palette, written.palette)) Fail("the encoded picture reads back with another colour table");
    if (!std::ranges::equal(back.pixels.bytes(), written.pixels.bytes())) {
        Fail("the encoded picture reads back with other pixels");
    }
    // Drawn pixels set the spare bits only where the base set some.
    if (back.spare_bits_set != written.spare_bits_set) Fail("drawing changed whether any pixel sets a spare bit");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Loads the face and caches the text's glyphs before the first run: a run
    // that keeps more memory than it frees sends libFuzzer into a leak check.
    try {
        TBitmap bitmap;
        Dib& dib = bitmap.Picture();
        dib.width = dib.height = 1;
        dib.bit_count = 24;
        dib.pixels = PixelBuffer(dib.PixelBytes());
        Draw(bitmap);
    } catch (const Exception& e) {
        std::fprintf(stderr, "bmp_fuzzer: cannot start: %s: %s\n", e.ClassName().c_str(), e.Message().c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TBitmap bitmap;
    try {
        bitmap.Picture() = ReadBmp(std::span(data, size));
    } catch (const Exception&) {
        return 0;  // a refusal the failure line reports
    }
    if (bitmap.Picture().Empty()) return 0;
    // From here on nothing may throw: the picture is loaded and within limits.
    Draw(bitmap);
    if (bitmap.Picture().PixelBytes() > kMaxEncodedBytes) return 0;
    const std::vector<std::uint8_t> file = EncodeBmp(bitmap.Picture());
    CheckReadsBack(bitmap.Picture(), file);
    return 0;
}
