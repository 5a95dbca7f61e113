#pragma once
// The system's own text output, asked directly, for tests that hold the
// Windows text engine and painter to it: the screen's pixels per inch, the
// font a chart's request stands for, and text drawn on a whole picture.

#include <windows.h>
// The system's TextOut macro would rename TCanvas::TextOut where both are seen.
#undef TextOut

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace pinchart::test {

inline int ScreenPixelsPerInch() {
    const HDC screen = GetDC(nullptr);
    const int pixels_per_inch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixels_per_inch;
}

// The em height of a point size at the screen's pixels per inch, halves away from zero.
inline std::int32_t EmHeight(std::int32_t points) { return -((points * ScreenPixelsPerInch() + 36) / 72); }

// A font as the drawing-surface contract describes it.
inline LOGFONTW ChartLogFont(const std::wstring& face, std::int32_t height, bool bold) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = bold ? 700 : 400;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    face.copy(font.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    return font;
}

// A memory context with a font of its own selected, freed at the end of the scope.
class SystemFont {
public:
    explicit SystemFont(const LOGFONTW& font) : dc_(CreateCompatibleDC(nullptr)), font_(CreateFontIndirectW(&font)) {
        if (dc_ == nullptr || font_ == nullptr) throw std::runtime_error("no font");
        previous_ = SelectObject(dc_, font_);
    }
    ~SystemFont() {
        SelectObject(dc_, previous_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    SystemFont(const SystemFont&) = delete;
    SystemFont& operator=(const SystemFont&) = delete;

    HDC Dc() const { return dc_; }
    std::int32_t Width(const std::wstring& text) const {
        SIZE size{};
        GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    TEXTMETRICW Metrics() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        return metrics;
    }
    std::wstring Face() const {
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc_, LF_FACESIZE, face);
        return face;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_ = nullptr;
};

// `file` (the bytes of a BMP file) with `text` drawn by the system at (x, y) on
// a bitmap made from the file's own header, colour masks and table.
inline std::vector<std::uint8_t> SystemDrawn(std::vector<std::uint8_t> file, std::int32_t x, std::int32_t y,
                                             const std::wstring& text, const LOGFONTW& font, COLORREF ink,
                                             std::optional<COLORREF> ground) {
    std::uint32_t offset = 0;
    std::memcpy(&offset, file.data() + 10, sizeof offset);
    SystemFont drawing(font);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(drawing.Dc(), reinterpret_cast<const BITMAPINFO*>(file.data() + 14),
                                            DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) throw std::runtime_error("no bitmap");
    const std::size_t pixel_bytes = file.size() - offset;
    std::memcpy(bits, file.data() + offset, pixel_bytes);
    const HGDIOBJ previous = SelectObject(drawing.Dc(), bitmap);
    SetBkMode(drawing.Dc(), ground ? OPAQUE : TRANSPARENT);
    if (ground) SetBkColor(drawing.Dc(), *ground);
    SetTextColor(drawing.Dc(), ink);
    SetTextAlign(drawing.Dc(), TA_TOP | TA_LEFT);
    TextOutW(drawing.Dc(), x, y, text.data(), static_cast<int>(text.size()));
    GdiFlush();
    std::memcpy(file.data() + offset, bits, pixel_bytes);
    SelectObject(drawing.Dc(), previous);
    DeleteObject(bitmap);
    return file;
}

}  // namespace pinchart::test
