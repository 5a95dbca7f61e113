// Reads a face's vertical measures, underline, strike-out, weight and
// bitmap strikes from its tables, falling back to FreeType's own fields
// where a table is missing or unusable.

#include "freetype/metrics.h"

#include <algorithm>

#include FT_TRUETYPE_TABLES_H

#include "base/rounding.h"

namespace pinchart {
namespace {

// The OS/2 table, when the face has one with real values in it.
const TT_OS2* UsableOs2(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 != nullptr && os2->version != 0xFFFF ? os2 : nullptr;
}

}  // namespace

std::pair<std::int64_t, std::int64_t> VerticalExtent(FT_Face face) {
    const TT_OS2* os2 = UsableOs2(face);
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) return {os2->usWinAscent, os2->usWinDescent};
    const std::int64_t ascent = std::max<std::int64_t>(face->ascender, 0);
    const std::int64_t descent = std::max<std::int64_t>(-std::int64_t{face->descender}, 0);
    if (ascent + descent > 0) return {ascent, descent};
    return {face->units_per_EM, 0};
}

// The underline from the post table and the strike-out from OS/2; bars at
// least 1 pixel thick.
FontMetrics ScaledMetrics(FT_Face face, FT_F26Dot6 char_size, std::int64_t cell_height) {
    const std::int64_t units = face->units_per_EM;
    const auto scale = [&](std::int64_t value) { return MulDivRound(value, char_size, 64 * units); };
    const auto thickness = [&](std::int64_t value) { return static_cast<std::int32_t>(std::max<std::int64_t>(scale(value), 1)); };
    const auto [ascent, descent] = VerticalExtent(face);
    FontMetrics metrics;
    if (cell_height > 0) {  // the cell is exactly the height asked for
        metrics.ascent = static_cast<std::int32_t>(MulDivRound(ascent, cell_height, ascent + descent));
        metrics.descent = static_cast<std::int32_t>(cell_height - metrics.ascent);
    } else {
        metrics.ascent = static_cast<std::int32_t>(scale(ascent));
        metrics.descent = static_cast<std::int32_t>(scale(descent));
    }
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (post != nullptr) {
        metrics.underline_position = static_cast<std::int32_t>(scale(-std::int64_t{post->underlinePosition}));
        metrics.underline_thickness = thickness(post->underlineThickness);
    } else {  // FreeType's position is the bar's centre
        metrics.underline_position = static_cast<std::int32_t>(
            scale(-std::int64_t{face->underline_position} - face->underline_thickness / 2));
        metrics.underline_thickness = thickness(face->underline_thickness);
    }
    const TT_OS2* os2 = UsableOs2(face);
    if (os2 != nullptr && os2->yStrikeoutSize > 0) {
        metrics.strikeout_position = static_cast<std::int32_t>(scale(os2->yStrikeoutPosition));
        metrics.strikeout_thickness = thickness(os2->yStrikeoutSize);
    } else {
        metrics.strikeout_position = metrics.ascent / 3;
        metrics.strikeout_thickness = metrics.underline_thickness;
    }
    return metrics;
}

// As the OS/2 weight class says, or FreeType's style flag where the face
// has no OS/2 table.
bool IsBold(FT_Face face) {
    const TT_OS2* os2 = UsableOs2(face);
    if (os2 != nullptr && os2->usWeightClass != 0) return os2->usWeightClass >= 600;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

// The strike FreeType picks is the one whose pixels per em, rounded, are the
// size's, across and down.
bool HasStrike(FT_Face face, FT_F26Dot6 char_size) {
    const auto round = [](FT_Pos v) { return (v + 32) & ~FT_Pos{63}; };
    for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& strike = face->available_sizes[i];
        if (round(strike.y_ppem) == round(char_size) && round(strike.x_ppem) == round(char_size)) return true;
    }
    return false;
}

}  // namespace pinchart
