// The FreeType text engine: the face choice picks the face file for a family
// and style, FreeType opens it once for the run and sizes it per request; the
// faces, the matches, the sized fonts and their glyphs are all cached here.

#include "text/font_engine.h"
#include "freetype/layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GASP_H

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>
#include <utility>

#include "base/errors.h"
#include "base/rounding.h"
#include "base/utf8.h"
#include "font_failure.h"
#include "freetype/face_choice.h"
#include "freetype/glyphs.h"
#include "freetype/handles.h"
#include "freetype/metrics.h"

namespace pinchart {
namespace {

// Height 0: em 12 px, a 14-px cell in DejaVu Sans, near the classic 16-px default cell.
constexpr std::int64_t kDefaultPixelsPerEm = 12;
constexpr std::int64_t kMaxTextWidth = std::numeric_limits<std::int32_t>::max();
std::int32_t ClampWidth(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kMaxTextWidth, kMaxTextWidth));
}

// A family and style resolved to a face.
struct FaceMatch {
    FaceFile* file = nullptr;
    bool synthetic_bold = false;
    bool synthetic_italic = false;
};

using FontKey = std::tuple<std::string, std::int32_t, bool, bool>;
using MatchKey = std::tuple<std::string, bool, bool>;

}  // namespace

struct FontEngine::Impl {
    FtLibrary library;
    std::map<std::pair<std::string, int>, FaceFile> files;
    std::map<MatchKey, FaceMatch> matches;
    std::map<FontKey, SizedFont> fonts;
    FontRequest last_request;
    SizedFont* last_font = nullptr;

    SizedFont& Font(const FontRequest& request);
    SizedFont MakeFont(const FontRequest& request);
    const FaceMatch& Match(const FontRequest& request);
    FaceFile& Open(const std::string& path, int index, std::string_view family);
    const CachedGlyph& Glyph(SizedFont& font, char32_t code);
};

SizedFont& FontEngine::Impl::Font(const FontRequest& request) {
    if (last_font != nullptr && last_request == request) return *last_font;
    FontKey key{request.family, request.height, request.bold, request.italic};
    auto found = fonts.find(key);
    if (found == fonts.end()) found = fonts.emplace(std::move(key), MakeFont(request)).first;
    last_request = request;
    last_font = &found->second;
    return found->second;
}

SizedFont FontEngine::Impl::MakeFont(const FontRequest& request) {
    const FaceMatch& match = Match(request);
    FT_Face face = match.file->face.get();
    const std::int64_t height = std::min<std::int64_t>(std::abs(std::int64_t{request.height}), kMaxHeight);
    SizedFont font;
    font.file = match.file;
    if (request.height > 0) {
        const auto [ascent, descent] = VerticalExtent(face);
        const std::int64_t size = MulDivRound(64 * height, face->units_per_EM, ascent + descent);
        font.char_size = static_cast<FT_F26Dot6>(std::max<std::int64_t>(size, 64));
    } else {
        font.char_size = static_cast<FT_F26Dot6>(64 * (request.height == 0 ? kDefaultPixelsPerEm : height));
    }
    if (!SetCharSize(*font.file, font.char_size)) throw CannotLoad(request.family);
    font.metrics = ScaledMetrics(face, font.char_size, request.height > 0 ? height : 0);

    font.synthetic_italic = match.synthetic_italic;
    const FT_Int gasp = FT_Get_Gasp(face, static_cast<FT_UInt>(MulDivRound(font.char_size, 1, 64)));
    // The face's gasp table decides: grey edges unless it asks for bilevel at this size.
    const bool bilevel = gasp != FT_GASP_NO_TABLE && (gasp & FT_GASP_DO_GRAY) == 0;
    // A sheared strike glyph would be a new drawing, so synthetic italic keeps to the outlines.
    font.strike = !font.synthetic_italic && HasStrike(face, font.char_size);
    // Bilevel glyphs take the full hinting meant for them, as on the classic platform.
    font.load_flags = (font.strike ? FT_LOAD_DEFAULT : FT_LOAD_NO_BITMAP) |
                      (bilevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    font.render_mode = bilevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (match.synthetic_bold) {
        font.bold_strength = static_cast<FT_Pos>(64 * std::max<std::int64_t>(MulDivRound(font.char_size, 1, 64 * 24), 1));
    }
    return font;
}

const FaceMatch& FontEngine::Impl::Match(const FontRequest& request) {
    MatchKey key{request.family, request.bold, request.italic};
    if (const auto found = matches.find(key); found != matches.end()) return found->second;

    const ChosenFace chosen = ChooseFace(request.family, request.bold, request.italic);
    // The style comes from the face itself: the system configuration may
    // already have rewritten the chosen pattern's weight and slant to the request's.
    FaceMatch match;
    match.file = &Open(chosen.file, chosen.index, request.family);
    match.synthetic_bold = request.bold && !IsBold(match.file->face.get());
    match.synthetic_italic = request.italic && (match.file->face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    return matches.emplace(std::move(key), std::move(match)).first->second;
}

FaceFile& FontEngine::Impl::Open(const std::string& path, int index, std::string_view family) {
    auto key = std::make_pair(path, index);
    if (const auto found = files.find(key); found != files.end()) return found->second;
    if (!library) {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0) throw CannotLoad(family);
        library.reset(raw);
    }
    auto bytes = FaceBytes(path);
    if (!bytes) throw CannotLoad(family);
    FT_Face raw = nullptr;
    const FT_Error error = FT_New_Memory_Face(library.get(), bytes->data(), static_cast<FT_Long>(bytes->size()), index, &raw);
    FtFace face(raw);
    if (error != 0 || !face || !FT_IS_SCALABLE(face.get()) || face->units_per_EM == 0) throw CannotLoad(family);
    return files.emplace(std::move(key), FaceFile{std::move(*bytes), std::move(face), 0}).first->second;
}

const CachedGlyph& FontEngine::Impl::Glyph(SizedFont& font, char32_t code) {
    const FT_UInt index = FT_Get_Char_Index(font.file->face.get(), code);
    if (const auto found = font.glyphs.find(index); found != font.glyphs.end()) return found->second;
    return font.glyphs.emplace(index, RenderGlyph(font, index)).first->second;
}

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}

FontEngine::~FontEngine() = default;

FontMetrics FontEngine::Metrics(const FontRequest& font) { return impl_->Font(font).metrics; }

std::int32_t FontEngine::TextWidth(const FontRequest& font, std::string_view utf8) {
    SizedFont& sized = impl_->Font(font);
    std::int64_t width = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        width = std::min(width + impl_->Glyph(sized, NextCodePoint(utf8, pos)).advance, kMaxTextWidth);
    }
    return ClampWidth(width);
}

TextLayout FreeTypeLayout(const FontRequest& font, std::string_view utf8) {
    FontEngine::Impl& engine = FontEngine::Instance().System();
    SizedFont& sized = engine.Font(font);
    TextLayout layout;
    std::int64_t pen = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const CachedGlyph& glyph = engine.Glyph(sized, NextCodePoint(utf8, pos));
        if (!glyph.coverage.empty()) {
            layout.glyphs.push_back({ClampWidth(pen + glyph.left), glyph.top, glyph.width, glyph.rows,
                                     glyph.coverage.data()});
        }
        pen = std::min(pen + glyph.advance, kMaxTextWidth);
    }
    layout.width = ClampWidth(pen);
    return layout;
}

}  // namespace pinchart
