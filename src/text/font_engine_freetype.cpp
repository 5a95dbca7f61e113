// fontconfig picks the face file for a family and style; FreeType sizes it,
// measures it as the classic platform measures TrueType faces (OS/2 win
// metrics), and renders its glyphs, emboldened or sheared when the face lacks
// the style. A glyph that the face's bitmap strike at the size holds is taken
// from the strike, bits and advance, as the classic platform takes it.
// Everything is opened once and kept for the run.

#include "text/font_engine.h"
#include "text/freetype_layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GASP_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "base/errors.h"
#include "text/face_bytes.h"
#include "os/headroom.h"
#include "os/stack_room_posix.h"

namespace pinchart {
namespace {

template <auto Fn>
struct CDeleter {
    template <class T>
    void operator()(T* p) const noexcept { Fn(p); }
};
using FtLibrary = std::unique_ptr<FT_LibraryRec_, CDeleter<FT_Done_FreeType>>;
using FtFace = std::unique_ptr<FT_FaceRec_, CDeleter<FT_Done_Face>>;
using FcConfigHandle = std::unique_ptr<FcConfig, CDeleter<FcConfigDestroy>>;
using FcPatternHandle = std::unique_ptr<FcPattern, CDeleter<FcPatternDestroy>>;

// Larger heights are drawn at this size, which bounds every glyph bitmap.
constexpr std::int64_t kMaxHeight = 1024;
// Height 0: em 12 px, a 14-px cell in DejaVu Sans, near the classic 16-px default cell.
constexpr std::int64_t kDefaultPixelsPerEm = 12;
// About 12 degrees, the slant FreeType itself gives an oblique.
constexpr FT_Fixed kObliqueShear = 0x0366A;
// Past this many bytes of rendered glyphs the cache starts again.
constexpr std::size_t kGlyphCacheBytes = std::size_t{16} << 20;
constexpr std::int64_t kMaxGlyphBytes = std::int64_t{4} << 20;
constexpr std::int64_t kMaxAdvance = 8 * kMaxHeight;
constexpr std::int64_t kMaxTextWidth = std::numeric_limits<std::int32_t>::max();
constexpr char32_t kReplacementCharacter = 0xFFFD;
// Room that fontconfig must have before it starts, and before each match: it
// crashes when an allocation fails, and drops configuration files and
// rewrites font caches as empty when it cannot open or map them. Several
// times what the start takes on a system with a few hundred faces.
constexpr std::size_t kFontconfigStartBytes = std::size_t{16} << 20;
constexpr std::size_t kFontconfigMatchBytes = std::size_t{1} << 20;
// The stack-size limit under which its recursive parse of the configuration
// is killed by SIGSEGV: it needs under 100 KB here, beside arguments and an
// environment that may take a quarter of the limit.
constexpr std::size_t kFontconfigStackBytes = std::size_t{512} << 10;
// A configuration folder, the file being read in it, and includes nested below.
constexpr int kFontconfigDescriptors = 8;

// value x num / den, rounded to nearest with halves away from zero; den > 0.
std::int64_t MulDivRound(std::int64_t value, std::int64_t num, std::int64_t den) {
    const std::int64_t product = value * num;
    return product >= 0 ? (2 * product + den) / (2 * den) : -((-2 * product + den) / (2 * den));
}

std::int32_t ClampWidth(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kMaxTextWidth, kMaxTextWidth));
}

// One code point from text at pos, moving pos past it. A malformed sequence
// gives U+FFFD and is skipped up to its longest well-formed start (at least one byte).
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int length = 0;
    char32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return kReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        if (pos >= text.size()) return kReplacementCharacter;
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte < low || byte > high) return kReplacementCharacter;
        code = (code << 6) | (byte & 0x3Fu);
        low = 0x80, high = 0xBF;
        ++pos;
    }
    return code;
}

EFontError CannotLoad(std::string_view family) {
    return EFontError("Cannot load font face \"" + std::string(family) + "\"");
}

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

// A family and style resolved to a face.
struct FaceMatch {
    FaceFile* file = nullptr;
    std::string path;
    int index = 0;
    bool synthetic_bold = false;
    bool synthetic_italic = false;
};

// One request: a face at one size with its metrics and rendered glyphs.
struct SizedFont {
    FaceFile* file = nullptr;
    FaceInfo info;
    FontMetrics metrics;
    FT_F26Dot6 char_size = 0;      // pixels per em, 26.6
    FT_Pos bold_strength = 0;      // added width of a synthetic bold glyph, 26.6, whole pixels
    FT_Int32 load_flags = FT_LOAD_DEFAULT;
    FT_Render_Mode render_mode = FT_RENDER_MODE_NORMAL;
    std::unordered_map<FT_UInt, CachedGlyph> glyphs;
};

// The face's ascent and descent in font units: the OS/2 win metrics, or
// the horizontal header's where the face has no usable OS/2 table.
std::pair<std::int64_t, std::int64_t> VerticalExtent(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        return {os2->usWinAscent, os2->usWinDescent};
    }
    const std::int64_t ascent = std::max<std::int64_t>(face->ascender, 0);
    const std::int64_t descent = std::max<std::int64_t>(-std::int64_t{face->descender}, 0);
    if (ascent + descent > 0) return {ascent, descent};
    return {face->units_per_EM, 0};
}

// Ascent and descent, the underline from the post table and the strike-out
// from OS/2, scaled to the size; bars at least 1 pixel thick.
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
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        metrics.strikeout_position = static_cast<std::int32_t>(scale(os2->yStrikeoutPosition));
        metrics.strikeout_thickness = thickness(os2->yStrikeoutSize);
    } else {
        metrics.strikeout_position = metrics.ascent / 3;
        metrics.strikeout_thickness = metrics.underline_thickness;
    }
    return metrics;
}

// Semi-bold and heavier count as bold, as the OS/2 weight class says, or
// FreeType's style flag where the face has no OS/2 table.
bool IsBold(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass != 0) return os2->usWeightClass >= 600;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

bool SetCharSize(FaceFile& file, FT_F26Dot6 char_size) {
    if (file.char_size == char_size) return true;
    // At 72 dpi a point is a pixel, so the char size is the em in pixels.
    if (FT_Set_Char_Size(file.face.get(), 0, char_size, 72, 72) != 0) return false;
    file.char_size = char_size;
    return true;
}

// Widens a glyph for synthetic bold, and slants it for synthetic italic.
// Emboldening grows the outline to the right only, so its left edge stays.
void Synthesise(const SizedFont& font, FT_Outline& outline) {
    if (font.bold_strength > 0) FT_Outline_EmboldenXY(&outline, font.bold_strength, 0);
    if (font.info.synthetic_italic) {
        FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
    }
}

// Whether the face has a bitmap strike that FreeType picks at this size: the
// one whose pixels per em, rounded, are the size's, across and down.
bool HasStrike(FT_Face face, FT_F26Dot6 char_size) {
    const auto round = [](FT_Pos v) { return (v + 32) & ~FT_Pos{63}; };
    for (FT_Int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& strike = face->available_sizes[i];
        if (round(strike.y_ppem) == round(char_size) && round(strike.x_ppem) == round(char_size)) return true;
    }
    return false;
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

// A glyph that cannot be loaded or rendered keeps what it has so far: no
// pixels, and its advance once that is known.
CachedGlyph RenderGlyph(SizedFont& font, FT_UInt index) {
    CachedGlyph glyph;
    FT_Face face = font.file->face.get();
    if (!SetCharSize(*font.file, font.char_size) || FT_Load_Glyph(face, index, font.load_flags) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_BITMAP && font.info.strike) {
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

using FontKey = std::tuple<std::string, std::int32_t, bool, bool, FontQuality>;
using MatchKey = std::tuple<std::string, bool, bool>;

}  // namespace

struct FontEngine::Impl {
    FtLibrary library;
    FcConfigHandle config;
    std::map<std::pair<std::string, int>, FaceFile> files;
    std::map<MatchKey, FaceMatch> matches;
    std::map<FontKey, SizedFont> fonts;
    std::size_t glyph_bytes = 0;
    FontRequest last_request;
    SizedFont* last_font = nullptr;

    void Start(std::string_view family);
    SizedFont& Font(const FontRequest& request);
    SizedFont MakeFont(const FontRequest& request);
    const FaceMatch& Match(const FontRequest& request);
    FaceFile& Open(const std::string& path, int index, std::string_view family);
    const CachedGlyph& Glyph(SizedFont& font, char32_t code);
    void TrimGlyphCache();
};

SizedFont& FontEngine::Impl::Font(const FontRequest& request) {
    if (last_font != nullptr && last_request == request) return *last_font;
    FontKey key{request.family, request.height, request.bold, request.italic, request.quality};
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
        font.char_size = std::max<FT_F26Dot6>(MulDivRound(64 * height, face->units_per_EM, ascent + descent), 64);
    } else {
        font.char_size = 64 * (request.height == 0 ? kDefaultPixelsPerEm : height);
    }
    if (!SetCharSize(*font.file, font.char_size)) throw CannotLoad(request.family);
    font.metrics = ScaledMetrics(face, font.char_size, request.height > 0 ? height : 0);

    FaceInfo& info = font.info;
    info = {.file = match.path,
            .index = match.index,
            .pixels_per_em = static_cast<std::int32_t>((font.char_size + 32) / 64),
            .synthetic_bold = match.synthetic_bold,
            .synthetic_italic = match.synthetic_italic};
    const FT_Int gasp = FT_Get_Gasp(face, static_cast<FT_UInt>(info.pixels_per_em));
    info.gasp_flags = gasp == FT_GASP_NO_TABLE ? -1 : gasp;
    info.bilevel = request.quality == FontQuality::kNonAntialiased ||
                   (request.quality == FontQuality::kDefault && info.gasp_flags >= 0 &&
                    (info.gasp_flags & FT_GASP_DO_GRAY) == 0);
    // A sheared strike glyph would be a new drawing, so synthetic italic keeps to the outlines.
    info.strike = !info.synthetic_italic && HasStrike(face, font.char_size);
    // Bilevel glyphs take the full hinting meant for them, as on the classic platform.
    font.load_flags = (info.strike ? FT_LOAD_DEFAULT : FT_LOAD_NO_BITMAP) |
                      (info.bilevel ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    font.render_mode = info.bilevel ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (info.synthetic_bold) font.bold_strength = 64 * std::max<FT_Pos>(MulDivRound(font.char_size, 1, 64 * 24), 1);
    return font;
}

const FaceMatch& FontEngine::Impl::Match(const FontRequest& request) {
    MatchKey key{request.family, request.bold, request.italic};
    if (const auto found = matches.find(key); found != matches.end()) return found->second;

    Start(request.family);
    if (!AddressSpaceFree(kFontconfigMatchBytes)) throw EOutOfMemory();
    const FcPatternHandle pattern(FcPatternCreate());
    if (!pattern) throw CannotLoad(request.family);
    const auto* family = reinterpret_cast<const FcChar8*>(request.family.c_str());
    FcPatternAddString(pattern.get(), FC_FAMILY, family);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // A fixed language, so that the choice does not follow the locale.
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("en"));
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcPatternHandle chosen(FcFontMatch(config.get(), pattern.get(), &result));
    FcChar8* path = nullptr;
    if (!chosen || FcPatternGetString(chosen.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
        throw CannotLoad(request.family);
    }
    int index = 0;
    FcPatternGetInteger(chosen.get(), FC_INDEX, 0, &index);

    // The style comes from the face itself: the system configuration may
    // already have rewritten the chosen pattern's weight and slant to the request's.
    FaceMatch match;
    match.path = reinterpret_cast<const char*>(path);
    match.index = index;
    match.file = &Open(match.path, index, request.family);
    match.synthetic_bold = request.bold && !IsBold(match.file->face.get());
    match.synthetic_italic = request.italic && (match.file->face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
    return matches.emplace(std::move(key), std::move(match)).first->second;
}

FaceFile& FontEngine::Impl::Open(const std::string& path, int index, std::string_view family) {
    auto key = std::make_pair(path, index);
    if (const auto found = files.find(key); found != files.end()) return found->second;
    auto bytes = ReadFaceFile(path);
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
    CachedGlyph glyph = RenderGlyph(font, index);
    glyph_bytes += sizeof(CachedGlyph) + glyph.coverage.size();
    return font.glyphs.emplace(index, std::move(glyph)).first->second;
}

// Called only as a call begins, so that a layout's glyphs stay valid until the next call.
void FontEngine::Impl::TrimGlyphCache() {
    if (glyph_bytes <= kGlyphCacheBytes) return;
    for (auto& [key, font] : fonts) font.glyphs.clear();
    glyph_bytes = 0;
}

FontEngine& FontEngine::Instance() {
    static FontEngine engine;
    return engine;
}

// Started on the first match, so that a failure names the family asked for.
void FontEngine::Impl::Start(std::string_view family) {
    if (config) return;
    if (!library) {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0) throw CannotLoad(family);
        library.reset(raw);
    }
    // Checked on every try: fontconfig gets the room it needs or is not started.
    if (!AddressSpaceFree(kFontconfigStartBytes) || !StackLimitAllows(kFontconfigStackBytes)) throw EOutOfMemory();
    if (!DescriptorsFree(kFontconfigDescriptors)) throw CannotLoad(family);
    // The system's configuration and its font caches, read once; never rescanned.
    config.reset(FcInitLoadConfigAndFonts());
    if (!config) throw CannotLoad(family);
    FcConfigSetRescanInterval(config.get(), 0);
}

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}

// fontconfig's own caches stay reachable until exit, so FcFini is not needed
// to keep leak checkers quiet, and skipping it saves tearing them down.
FontEngine::~FontEngine() = default;

FontMetrics FontEngine::Metrics(const FontRequest& font) { return impl_->Font(font).metrics; }

FaceInfo FreeTypeFace(const FontRequest& font) { return FontEngine::Instance().System().Font(font).info; }

std::int32_t FontEngine::TextWidth(const FontRequest& font, std::string_view utf8) {
    impl_->TrimGlyphCache();
    SizedFont& sized = impl_->Font(font);
    std::int64_t width = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        width = std::min(width + impl_->Glyph(sized, NextCodePoint(utf8, pos)).advance, kMaxTextWidth);
    }
    return ClampWidth(width);
}

TextLayout FreeTypeLayout(const FontRequest& font, std::string_view utf8) {
    FontEngine::Impl& engine = FontEngine::Instance().System();
    engine.TrimGlyphCache();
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
