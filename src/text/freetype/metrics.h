#pragma once
// A face's measures as the classic platform takes them from a TrueType face
// (the OS/2 win metrics, the post table's underline), scaled to a size.

#include <cstdint>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "text/font_engine.h"

namespace pinchart {

// The face's ascent and descent in font units: the OS/2 win metrics, or
// the horizontal header's where the face has no usable OS/2 table.
std::pair<std::int64_t, std::int64_t> VerticalExtent(FT_Face face);

// Ascent and descent, the underline and the strike-out, at char_size (26.6
// pixels per em); a cell_height above 0 makes the cell exactly that tall.
FontMetrics ScaledMetrics(FT_Face face, FT_F26Dot6 char_size, std::int64_t cell_height);

// Semi-bold and heavier count as bold.
bool IsBold(FT_Face face);

// Whether FreeType picks one of the face's bitmap strikes at this size.
bool HasStrike(FT_Face face, FT_F26Dot6 char_size);

}  // namespace pinchart
