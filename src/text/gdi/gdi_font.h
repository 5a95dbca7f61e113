#pragma once
// The system font that the text engine made for a request, for the Windows
// text painter, which draws with the very font that the engine measures with.

#include <windows.h>

#include <cstdint>

#include "text/font_engine.h"

namespace pinchart {

struct GdiFont {
    HFONT handle = nullptr;  // owned by the engine and kept for the run
    // How far a glyph may reach outside the text's cell box, in pixels.
    std::int32_t reach = 0;
};

// Throws as FontEngine::Metrics does.
GdiFont RealisedGdiFont(const FontRequest& font);

// The font description that a request gives.
LOGFONTW LogFontFor(const FontRequest& font);

}  // namespace pinchart
