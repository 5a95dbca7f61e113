// Text measured by the system's own text output: each request becomes one
// logical font, made once and kept for the run with its metrics, and text
// widths come from the system on a memory drawing context of the engine's own.

#include "text/font_engine.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/errors.h"
#include "font_failure.h"
#include "os/utf16.h"
#include "gdi/gdi_font.h"
#include "gdi/gdi_handles.h"

namespace pinchart {

namespace {

// LOGFONTW's face holds 31 UTF-16 units and the terminating zero.
constexpr std::size_t kMaxFaceUnits = LF_FACESIZE - 1;

// Rows below the baseline row are positive in FontMetrics, above it in the system's.
FontMetrics MetricsOf(HDC dc, const TEXTMETRICW& text) {
    FontMetrics metrics;
    metrics.ascent = text.tmAscent;
    metrics.descent = text.tmDescent;
    metrics.underline_position = std::max<LONG>(text.tmDescent / 2, 1);
    metrics.strikeout_position = text.tmAscent / 3;
    OUTLINETEXTMETRICW outline{};
    outline.otmSize = sizeof outline;
    if (GetOutlineTextMetricsW(dc, sizeof outline, &outline) != 0) {
        metrics.underline_position = -outline.otmsUnderscorePosition;
        metrics.underline_thickness = std::max<int>(static_cast<int>(outline.otmsUnderscoreSize), 1);
        metrics.strikeout_position = outline.otmsStrikeoutPosition;
        metrics.strikeout_thickness = std::max<int>(static_cast<int>(outline.otmsStrikeoutSize), 1);
    }
    return metrics;
}

struct Realised {
    FontRequest request;
    FontHandle font;
    FontMetrics metrics;
    std::int32_t reach = 0;
};

}  // namespace

// Every font of the run, kept until it ends: the charts ask for three.
struct FontEngine::Impl {
public:
    Impl() : dc_(CreateCompatibleDC(nullptr)) {
        if (!dc_) throw EFontError("Cannot start the system's text output");
    }

    FontMetrics Metrics(const FontRequest& request) { return Find(request).metrics; }

    GdiFont Font(const FontRequest& request) {
        const Realised& font = Find(request);
        return {font.font.get(), font.reach};
    }

    std::int32_t TextWidth(const FontRequest& request, std::string_view utf8) {
        const Realised& font = Find(request);
        const std::wstring wide = Utf16(utf8);
        if (wide.empty()) return 0;
        const ScopedSelection selection(dc_.get(), font.font.get());
        SIZE extent{};
        if (!selection.Selected() ||
            GetTextExtentPoint32W(dc_.get(), wide.data(), static_cast<int>(wide.size()), &extent) == 0) {
            throw CannotLoad(request.family);
        }
        return extent.cx;
    }

private:
    const Realised& Find(const FontRequest& request) {
        const auto found = std::find_if(fonts_.begin(), fonts_.end(),
                                        [&](const Realised& font) { return font.request == request; });
        if (found != fonts_.end()) return *found;
        const LOGFONTW description = LogFontFor(request);
        Realised font{request, FontHandle(CreateFontIndirectW(&description)), {}, 0};
        if (!font.font) throw CannotLoad(request.family);
        const ScopedSelection selection(dc_.get(), font.font.get());
        TEXTMETRICW text{};
        if (!selection.Selected() || GetTextMetricsW(dc_.get(), &text) == 0) throw CannotLoad(request.family);
        font.metrics = MetricsOf(dc_.get(), text);
        // A glyph stands at most about its own width outside its advance, a
        // slanted one up to the cell's height more.
        font.reach = text.tmHeight + text.tmMaxCharWidth + text.tmOverhang;
        fonts_.push_back(std::move(font));
        return fonts_.back();
    }

    MemoryDc dc_;
    std::vector<Realised> fonts_;
};

LOGFONTW LogFontFor(const FontRequest& font) {
    LOGFONTW description{};
    description.lfHeight = font.height;
    description.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    description.lfItalic = font.italic ? TRUE : FALSE;
    description.lfUnderline = font.underline ? TRUE : FALSE;
    description.lfStrikeOut = font.strikeout ? TRUE : FALSE;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = Utf16(font.family);
    face.copy(description.lfFaceName, std::min(face.size(), kMaxFaceUnits));
    return description;
}

GdiFont RealisedGdiFont(const FontRequest& font) { return FontEngine::Instance().System().Font(font); }

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}

FontEngine::~FontEngine() = default;

FontMetrics FontEngine::Metrics(const FontRequest& font) { return impl_->Metrics(font); }

std::int32_t FontEngine::TextWidth(const FontRequest& font, std::string_view utf8) {
    return impl_->TextWidth(font, utf8);
}

}  // namespace pinchart
