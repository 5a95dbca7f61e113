// Text drawn by the system's own text output. The system draws on a bitmap of
// the picture's own format (depth, masks, colour table and row order) that
// covers the text's box and every pixel a glyph may reach; the picture's
// pixels go in first and come back after, so that each text pixel is the one
// the system draws on the whole picture.

#include "text/text_painter.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/errors.h"
#include "os/utf16.h"
#include "gdi/gdi_font.h"
#include "gdi/gdi_handles.h"

namespace pinchart {

namespace {

// The part of the picture that the system draws on, in picture pixels.
struct Area {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return left >= right || top >= bottom; }
    std::int32_t Width() const { return static_cast<std::int32_t>(right - left); }
    std::int32_t Height() const { return static_cast<std::int32_t>(bottom - top); }
};

// The box and its reach, clipped to the picture. The system's text is the same
// wherever on a bitmap it stands, so a part of the picture gets the pixels
// the whole would. The left and top edges fall on multiples of 8, so that
// sub-byte pixels stay whole bytes.
Area AreaOf(const Dib& picture, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    Area area{std::max<std::int64_t>(left, 0), std::max<std::int64_t>(top, 0),
              std::min<std::int64_t>(right, picture.width), std::min<std::int64_t>(bottom, picture.AbsHeight())};
    area.left -= area.left % 8;
    area.top -= area.top % 8;
    return area;
}

// The picture's header for a bitmap of the area's size. A picture read with
// a core header has the same pixel layout, and its table entries are kept
// with a zero fourth byte, so the system draws on it as on the core form.
std::vector<std::uint8_t> HeaderFor(const Dib& picture, const Area& area) {
    std::vector<std::uint8_t> header;
    const auto put = [&](const auto& field) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&field);
        header.insert(header.end(), bytes, bytes + sizeof field);
    };
    const std::size_t entries = picture.bit_count <= 8 ? picture.palette.size() : 0;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = area.Width();
    info.biHeight = picture.TopDown() ? -area.Height() : area.Height();
    info.biPlanes = 1;
    info.biBitCount = picture.bit_count;
    info.biCompression = picture.compression == kBiBitfields ? BI_BITFIELDS : BI_RGB;
    info.biClrUsed = static_cast<DWORD>(entries);
    put(info);
    if (picture.compression == kBiBitfields) {
        for (const std::uint32_t mask : picture.masks) put(mask);
    }
    for (std::size_t i = 0; i < entries; ++i) {
        const RgbQuad& c = picture.palette[i];
        put(RGBQUAD{c.blue, c.green, c.red, c.reserved});
    }
    return header;
}

// Calls copy(row, picture bytes, bitmap bytes, length) for each row of the
// area: whole bytes, so the bits of a last byte that lie past the area are
// the picture's own both ways.
template <class Copy>
void ForEachRow(Dib& picture, const Area& area, std::uint8_t* bits, Copy copy) {
    const auto stride = static_cast<std::size_t>(RowStride(static_cast<std::uint64_t>(area.Width()), picture.bit_count));
    const std::size_t offset = static_cast<std::size_t>(area.left) * picture.bit_count / 8;
    const std::size_t bytes = (static_cast<std::size_t>(area.Width()) * picture.bit_count + 7) / 8;
    for (std::int32_t row = 0; row < area.Height(); ++row) {
        const auto stored = static_cast<std::size_t>(picture.TopDown() ? row : area.Height() - 1 - row);
        copy(row, picture.Row(static_cast<std::uint32_t>(area.top + row)) + offset, bits + stored * stride, bytes);
    }
}

std::uint32_t Word(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// The system leaves 0 in the spare bits of the 32-bit pixels it draws. Where
// the base sets them, a drawn pixel gets them all, as with every other
// drawing: each pixel of the filled box, and each other pixel the text changed.
struct SpareFill {
    std::uint32_t bits = 0;
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;  // the filled box, in area pixels

    void PutBack(std::int32_t row, std::uint8_t* picture, const std::uint8_t* drawn, std::size_t bytes) const {
        const bool box_row = row >= top && row < bottom;
        for (std::size_t at = 0; at + 4 <= bytes; at += 4) {
            const std::uint32_t word = Word(drawn + at);
            const auto x = static_cast<std::int64_t>(at / 4);
            if (word == Word(picture + at) && !(box_row && x >= left && x < right)) continue;
            const std::uint32_t filled = word | bits;
            for (std::size_t i = 0; i < 4; ++i) picture[at + i] = static_cast<std::uint8_t>(filled >> (8 * i));
        }
    }
};

void Draw(HDC dc, std::int32_t x, std::int32_t y, const std::wstring& text, TColor ink,
          std::optional<TColor> ground) {
    if (ground) {
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, *ground & 0xFFFFFF);
    } else {
        SetBkMode(dc, TRANSPARENT);
    }
    SetTextColor(dc, ink & 0xFFFFFF);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    ExtTextOutW(dc, x, y, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
    GdiFlush();
}

}  // namespace

void PaintText(Dib& picture, std::int32_t x, std::int32_t y, std::string_view utf8, const FontRequest& font,
               TColor ink, std::optional<TColor> ground) {
    if (picture.Empty() || utf8.empty()) return;
    FontEngine& engine = FontEngine::Instance();
    const std::int64_t width = engine.TextWidth(font, utf8);
    const std::int64_t height = engine.Metrics(font).CellHeight();
    const GdiFont gdi_font = RealisedGdiFont(font);
    const std::int64_t reach = gdi_font.reach;
    const Area area = AreaOf(picture, std::int64_t{x} - reach, std::int64_t{y} - reach, x + width + reach,
                             y + height + reach);
    if (area.Empty()) return;

    const std::wstring text = Utf16(utf8);
    const std::vector<std::uint8_t> header = HeaderFor(picture, area);
    const MemoryDc dc(CreateCompatibleDC(nullptr));
    if (!dc) throw EInvalidOperation();
    void* bits = nullptr;
    const BitmapHandle bitmap(CreateDIBSection(dc.get(), reinterpret_cast<const BITMAPINFO*>(header.data()),
                                               DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) throw EOutOfMemory();
    auto* const bytes = static_cast<std::uint8_t*>(bits);
    ForEachRow(picture, area, bytes, [](std::int32_t, const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
        std::memcpy(to, from, n);
    });
    const std::int32_t left = static_cast<std::int32_t>(x - area.left), top = static_cast<std::int32_t>(y - area.top);
    {
        const ScopedSelection bitmap_in(dc.get(), bitmap.get());
        const ScopedSelection font_in(dc.get(), gdi_font.handle);
        if (!bitmap_in.Selected() || !font_in.Selected()) throw EOutOfMemory();
        Draw(dc.get(), left, top, text, ink, ground);
    }
    SpareFill spare;
    if (picture.spare_bits_set) {
        spare = {SpareBits(picture), left, top, ground ? left + width : left, top + height};
    }
    ForEachRow(picture, area, bytes, [&](std::int32_t row, std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
        if (spare.bits == 0) {
            std::memcpy(to, from, n);
        } else {
            spare.PutBack(row, to, from, n);
        }
    });
}

}  // namespace pinchart
