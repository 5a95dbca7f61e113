// Loads and renders one glyph of a sized face. A glyph that the face's
// bitmap strike at the size holds is taken from the strike, bits and
// advance, as the classic platform takes it; others come from the outline.

#include "freetype/glyphs.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include FT_OUTLINE_H

#include "base/rounding.h"
#include "freetype/metrics.h"

namespace pinchart {
namespace {

// About 12 degrees, the slant FreeType itself gives an oblique.
constexpr FT_Fixed kObliqueShear = 0x0366A;
constexpr std::int64_t kMaxGlyphBytes = std::int64_t{4} << 20;
constexpr std::int64_t kMaxAdvance = 8 * kMaxHeight;

// Widens a glyph for synthetic bold, and slants it for synthetic italic.
// Emboldening grows the outline to the right only, so its left edge stays.
void Synthesise(const SizedFont& font, FT_Outline& outline) {
    if (font.bold_strength > 0) FT_Outline_EmboldenXY(&outline, font.bold_strength, 0);
    if (font.synthetic_italic) {
        FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
    }
}

// Copies a rendered bitmap, top row first, as coverage 0 to 255.
void CopyCoverage(const FT_Bitmap& bitmap, CachedGlyph& glyph) {
    const std::int64_t width = bitmap.width, rows = bitmap.rows;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (width <= 0 || rows <= 0 || width * rows > kMaxGlyphBytes) return;
    if (!mono && (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays < 2)) return;
    const std::int64_t stride = std::abs(bitmap.pitch);
    const std::int64_t max_grey = bitmap.num_grays - 1;
    glyph.coverage.resize(static_cast<std::size_t>(width * rows));
    auto out = glyph.coverage.begin();
    for (std::int64_t row = 0; row < rows; ++row) {
        // A negative pitch stores the bottom row first.
        const unsigned char* source = bitmap.buffer + (bitmap.pitch >= 0 ? row : rows - 1 - row) * stride;
        for (std::int64_t col = 0; col < width; ++col) {
            if (mono) {
                *out++ = ((source[col >> 3] >> (7 - (col & 7))) & 1) != 0 ? 255 : 0;
            } else {
                *out++ = static_cast<std::uint8_t>(MulDivRound(source[col], 255, max_grey));
            }
        }
    }
    glyph.width = static_cast<std::int32_t>(width);
    glyph.rows = static_cast<std::int32_t>(rows);
}

// Synthetic bold on a strike glyph: each row smeared right by the same whole
// pixels that an outline is widened by, its left edge kept.
void Embolden(CachedGlyph& glyph, std::int32_t pixels) {
    if (pixels <= 0 || glyph.coverage.empty()) return;
    const std::size_t width = static_cast<std::size_t>(glyph.width), wider = width + static_cast<std::size_t>(pixels);
    std::vector<std::uint8_t> out(wider * static_cast<std::size_t>(glyph.rows), 0);
    for (std::size_t row = 0; row < static_cast<std::size_t>(glyph.rows); ++row) {
        const std::uint8_t* in = glyph.coverage.data() + row * width;
        std::uint8_t* to = out.data() + row * wider;
        for (std::size_t col = 0; col < width; ++col) {
            for (std::size_t k = 0; k <= static_cast<std::size_t>(pixels); ++k) to[col + k] = std::max(to[col + k], in[col]);
        }
    }
    glyph.coverage = std::move(out);
    glyph.width = static_cast<std::int32_t>(wider);
}

void SetAdvance(const SizedFont& font, const FT_GlyphSlotRec& slot, CachedGlyph& glyph) {
    const std::int64_t advance = (std::int64_t{slot.advance.x} + font.bold_strength + 32) >> 6;
    glyph.advance = static_cast<std::int32_t>(std::clamp<std::int64_t>(advance, 0, kMaxAdvance));
}

// A glyph from the strike, as stored; false when its bitmap is in a form not
// drawn here, so that the outline stands in.
bool TakeStrikeGlyph(const SizedFont& font, const FT_GlyphSlotRec& slot, CachedGlyph& glyph) {
    const FT_Bitmap& bitmap = slot.bitmap;
    CopyCoverage(bitmap, glyph);
    const bool blank = bitmap.width == 0 || bitmap.rows == 0;
    if (glyph.coverage.empty() && !blank) return false;
    SetAdvance(font, slot, glyph);
    Embolden(glyph, static_cast<std::int32_t>(font.bold_strength >> 6));
    glyph.left = slot.bitmap_left;
    glyph.top = slot.bitmap_top;
    return true;
}

}  // namespace

bool SetCharSize(FaceFile& file, FT_F26Dot6 char_size) {
    if (file.char_size == char_size) return true;
    // At 72 dpi a point is a pixel, so the char size is the em in pixels.
    if (FT_Set_Char_Size(file.face.get(), 0, char_size, 72, 72) != 0) return false;
    file.char_size = char_size;
    return true;
}

CachedGlyph RenderGlyph(SizedFont& font, FT_UInt index) {
    CachedGlyph glyph;
    FT_Face face = font.file->face.get();
    if (!SetCharSize(*font.file, font.char_size) || FT_Load_Glyph(face, index, font.load_flags) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_BITMAP && font.strike) {
        if (TakeStrikeGlyph(font, *slot, glyph)) return glyph;
        glyph = CachedGlyph{};
        if (FT_Load_Glyph(face, index, font.load_flags | FT_LOAD_NO_BITMAP) != 0) return glyph;
    }
    SetAdvance(font, *slot, glyph);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return glyph;
    Synthesise(font, slot->outline);
    if (FT_Render_Glyph(slot, font.render_mode) != 0) return glyph;
    CopyCoverage(slot->bitmap, glyph);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    return glyph;
}

}  // namespace pinchart
