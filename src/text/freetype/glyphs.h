#pragma once
// A face at one size and its glyphs rendered to coverage: from the face's
// bitmap strike where it has one at the size, else from the outline,
// emboldened or sheared when the face lacks the style asked for.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "freetype/handles.h"
#include "text/font_engine.h"

namespace pinchart {

// Larger heights are drawn at this size, which bounds every glyph bitmap.
constexpr std::int64_t kMaxHeight = 1024;

struct CachedGlyph {
    std::int32_t advance = 0;  // whole pixels
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> coverage;
};

// A face file, read once; its FreeType size is switched between requests.
struct FaceFile {
    std::vector<unsigned char> bytes;  // the face reads from them: they go after it
    FtFace face;
    FT_F26Dot6 char_size = 0;  // the size last set on the face
};

// One request: a face at one size with its metrics and rendered glyphs.
struct SizedFont {
    FaceFile* file = nullptr;
    bool synthetic_italic = false;  // sheared: the face has no italic of its own
    bool strike = false;            // glyphs from the face's bitmap strike at this size
    FontMetrics metrics;
    FT_F26Dot6 char_size = 0;      // pixels per em, 26.6
    FT_Pos bold_strength = 0;      // added width of a synthetic bold glyph, 26.6, whole pixels
    FT_Int32 load_flags = FT_LOAD_DEFAULT;
    FT_Render_Mode render_mode = FT_RENDER_MODE_NORMAL;
    std::unordered_map<FT_UInt, CachedGlyph> glyphs;
};

// Sets the face's size unless it has it already; false when FreeType refuses.
bool SetCharSize(FaceFile& file, FT_F26Dot6 char_size);

// A glyph that cannot be loaded or rendered keeps what it has so far: no
// pixels, and its advance once that is known.
CachedGlyph RenderGlyph(SizedFont& font, FT_UInt index);

}  // namespace pinchart
