#pragma once
// On Windows GDI fills the text's ground and stores a colour its own way (in
// a field wider than 8 bits, the 8-bit value shifted up). This asks GDI: the
// ground of a text box on a one-pixel bitmap of the picture's format.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/color.h"
#include "bmp/bmp_writer.h"
#include "bmp/dib.h"

namespace pinchart::test {

inline std::optional<std::uint32_t> SystemTextGround(const Dib& format, TColor color) {
    Dib pixel;
    pixel.width = 1;
    pixel.height = 1;
    pixel.bit_count = format.bit_count;
    pixel.compression = format.compression;
    pixel.masks = format.masks;
    pixel.palette = format.palette;
    pixel.header = format.header;
    pixel.pixels = PixelBuffer(pixel.PixelBytes());
    const std::vector<std::uint8_t> file = EncodeBmp(pixel);
    const HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    const HBITMAP bitmap =
        CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(file.data() + 14), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) throw std::runtime_error("no bitmap");
    const HGDIOBJ previous = SelectObject(dc, bitmap);
    SetBkColor(dc, color);
    const RECT box{0, 0, 1, 1};
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &box, L"", 0, nullptr);
    GdiFlush();
    std::uint32_t stored = 0;
    std::memcpy(&stored, bits, 4);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (format.bit_count < 8) return (stored & 0xFF) >> (8 - format.bit_count);
    return format.bit_count >= 32 ? stored : stored & ((std::uint32_t{1} << format.bit_count) - 1);
}

}  // namespace pinchart::test
