// The font engine on the system's faces: cells and bars, advances without
// kerning, coverage inside the cell, grey or bilevel edges, synthetic styles,
// glyphs from embedded bitmap strikes, family fallback, malformed UTF-8 and
// extreme heights.

#include "text/font_engine.h"
#include "freetype/layout.h"
#include "support/freetype_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace pinchart {
namespace {

// The family the program asks for on Linux, at the pixels per inch it lays text out at.
const std::string kDefaultFaceFamily = "sans-serif";
constexpr std::int32_t kPixelsPerInch = 96;

// 8, 10 and 20 points at 96 pixels per inch.
constexpr std::array<std::int32_t, 3> kChartHeights{-11, -13, -27};

FontRequest Request(std::int32_t height, bool bold = false, bool italic = false) {
    return {kDefaultFaceFamily, height, bold, italic};
}

FontEngine& Engine() { return FontEngine::Instance(); }

std::int32_t FontHeightOf8Points() { return -((8 * kPixelsPerInch + 36) / 72); }

bool DefaultIsDejaVuSans() {
    return test::FreeTypeFace(Request(-11)).file.ends_with("/DejaVuSans.ttf");
}

// Every coverage value of a layout's glyphs.
std::vector<std::uint8_t> CoverageOf(const TextLayout& layout) {
    std::vector<std::uint8_t> values;
    for (const PlacedGlyph& glyph : layout.glyphs) {
        values.insert(values.end(), glyph.coverage, glyph.coverage + std::size_t(glyph.width) * std::size_t(glyph.rows));
    }
    return values;
}

bool OnlyFullOrNone(const std::vector<std::uint8_t>& values) {
    return std::all_of(values.begin(), values.end(), [](std::uint8_t v) { return v == 0 || v == 255; });
}

// The text drawn into its own box as the canvas places it: one coverage
// value per pixel, the strongest where glyphs overlap.
struct Box {
    std::int64_t width = 0;
    std::vector<std::uint8_t> pixels;  // rows of `width`
    std::uint8_t At(std::int64_t x, std::int64_t y) const { return pixels[std::size_t(y * width + x)]; }
    friend bool operator==(const Box&, const Box&) = default;
};

Box Raster(const FontRequest& font, std::string_view text) {
    const FontMetrics metrics = Engine().Metrics(font);
    const TextLayout layout = FreeTypeLayout(font, text);
    const std::int64_t height = metrics.CellHeight();
    Box box{layout.width, std::vector<std::uint8_t>(std::size_t(layout.width * height), 0)};
    for (const PlacedGlyph& glyph : layout.glyphs) {
        for (std::int64_t row = 0; row < glyph.rows; ++row) {
            for (std::int64_t col = 0; col < glyph.width; ++col) {
                const std::int64_t x = glyph.left + col, y = metrics.ascent - glyph.top + row;
                if (x < 0 || x >= box.width || y < 0 || y >= height) continue;
                auto& pixel = box.pixels[std::size_t(y * box.width + x)];
                pixel = std::max(pixel, glyph.coverage[std::size_t(row * glyph.width + col)]);
            }
        }
    }
    return box;
}

TEST(FontEngineTest, CellExceedsTheEmHeightAndHoldsBothBars) {
    for (const std::int32_t height : kChartHeights) {
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "height " << height << (bold ? " bold" : " regular"));
            const FontMetrics metrics = Engine().Metrics(Request(height, bold));
            EXPECT_GT(metrics.CellHeight(), -height);
            EXPECT_GT(metrics.descent, 0);
            EXPECT_GE(metrics.underline_thickness, 1);
            EXPECT_GE(metrics.strikeout_thickness, 1);
            EXPECT_GE(metrics.underline_position, 0);
            EXPECT_LE(metrics.underline_position + metrics.underline_thickness, metrics.descent);
            EXPECT_GT(metrics.strikeout_position, 0);
            EXPECT_LT(metrics.strikeout_position, metrics.ascent);
        }
    }
}

// The classic measure of a TrueType face: OS/2 win ascent and descent, each
// scaled and rounded by itself (DejaVu Sans: 1901 and 483 of 2048 units).
TEST(FontEngineTest, DejaVuSansCellsAreItsScaledWinMetrics) {
    if (!DefaultIsDejaVuSans()) GTEST_SKIP() << "the default face is not DejaVu Sans here";
    struct Case { std::int32_t height, ascent, descent; };
    for (const Case c : {Case{-11, 10, 3}, Case{-13, 12, 3}, Case{-27, 25, 6}, Case{0, 11, 3}}) {
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "height " << c.height << (bold ? " bold" : " regular"));
            const FontMetrics metrics = Engine().Metrics(Request(c.height, bold));
            EXPECT_EQ(metrics.ascent, c.ascent);
            EXPECT_EQ(metrics.descent, c.descent);
        }
    }
}

TEST(FontEngineTest, PositiveHeightIsTheCellHeight) {
    for (const std::int32_t height : {1, 13, 16, 20, 33, 100}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        EXPECT_EQ(Engine().Metrics(Request(height)).CellHeight(), height);
        EXPECT_GT(Engine().TextWidth(Request(height), "8"), 0);
    }
}

TEST(FontEngineTest, EmptyTextIsZeroWideAndPlacesNothing) {
    const TextLayout layout = FreeTypeLayout(Request(-11), "");
    EXPECT_EQ(Engine().TextWidth(Request(-11), ""), 0);
    EXPECT_EQ(layout.width, 0);
    EXPECT_TRUE(layout.glyphs.empty());
}

// "AV" and "To" are kerning pairs in most faces; the width must ignore that,
// and a layout must advance exactly as TextWidth measures.
TEST(FontEngineTest, WidthIsTheSumOfAdvancesWithoutKerning) {
    for (const std::int32_t height : kChartHeights) {
        for (const bool bold : {false, true}) {
            const FontRequest font = Request(height, bold);
            for (const std::string text : {"12", "80", "AV", "To", "EU3 to EU2 VVC"}) {
                SCOPED_TRACE(testing::Message() << "height " << height << (bold ? " bold " : " ") << text);
                std::int32_t sum = 0;
                for (const char c : text) sum += Engine().TextWidth(font, std::string(1, c));
                EXPECT_EQ(Engine().TextWidth(font, text), sum);
                EXPECT_EQ(FreeTypeLayout(font, text).width, sum);
            }
        }
    }
}

TEST(FontEngineTest, BoldIsAtLeastAsWideAsRegular) {
    for (const std::int32_t height : kChartHeights) {
        for (const char* text : {"1", "80", "UP", "B", "X", "EU3 to EU2 VVC"}) {
            SCOPED_TRACE(testing::Message() << "height " << height << " " << text);
            EXPECT_GE(Engine().TextWidth(Request(height, true), text), Engine().TextWidth(Request(height), text));
        }
    }
}

TEST(FontEngineTest, DigitCoverageLiesInsideTheTextBox) {
    for (const std::int32_t height : kChartHeights) {
        for (const bool bold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "height " << height << (bold ? " bold" : " regular"));
            const FontRequest font = Request(height, bold);
            const FontMetrics metrics = Engine().Metrics(font);
            const TextLayout layout = FreeTypeLayout(font, "80");
            ASSERT_EQ(layout.glyphs.size(), 2u);
            for (const PlacedGlyph& glyph : layout.glyphs) {
                EXPECT_GE(glyph.left, 0);
                EXPECT_LE(glyph.left + glyph.width, layout.width);
                EXPECT_LE(glyph.top, metrics.ascent);
                EXPECT_LE(glyph.rows - glyph.top, metrics.descent);
            }
            const std::vector<std::uint8_t> eight = CoverageOf(FreeTypeLayout(font, "8"));
            EXPECT_GE(*std::max_element(eight.begin(), eight.end()), 192) << "the 8 has solid strokes";
        }
    }
}

TEST(FontEngineTest, RendersGreyUnlessTheGaspTableAsksForBilevel) {
    constexpr std::int32_t kGaspDoGray = 0x02;
    for (const std::int32_t height : {-6, -8, -9, -11, -13, -27}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        const test::FreeTypeFace info(Request(height));
        const bool bilevel = info.gasp_flags >= 0 && (info.gasp_flags & kGaspDoGray) == 0;
        EXPECT_EQ(OnlyFullOrNone(CoverageOf(FreeTypeLayout(Request(height), "80"))), bilevel);
    }
}

// The first families lack bold or italic faces where the extra DejaVu faces
// are installed; with only the core faces the default family has no italic.
TEST(FontEngineTest, SyntheticStylesChangePixelsAndBoldWidensAdvances) {
    constexpr std::array<std::pair<bool, bool>, 3> kStyles{{{true, false}, {false, true}, {true, true}}};
    bool saw_bold = false, saw_italic = false;
    for (const std::string& family : {std::string("DejaVu Math TeX Gyre"), std::string("DejaVu Sans Light"), kDefaultFaceFamily}) {
        for (const std::int32_t height : {-11, -27}) {
            for (const auto& [bold, italic] : kStyles) {
                SCOPED_TRACE(testing::Message() << family << " " << height << (bold ? " bold" : "") << (italic ? " italic" : ""));
                const FontRequest styled{family, height, bold, italic};
                const test::FreeTypeFace info(styled);
                EXPECT_NE(Raster(styled, "80"), Raster(FontRequest{family, height}, "80"));
                // Synthesis keeps the face's advances, bold adding a pixel or more to each glyph.
                const FontRequest real{family, height, bold && !info.synthetic_bold, italic && !info.synthetic_italic};
                if ((info.synthetic_bold || info.synthetic_italic) && test::FreeTypeFace(real).file == info.file) {
                    const std::int32_t added = Engine().TextWidth(styled, "80") - Engine().TextWidth(real, "80");
                    if (info.synthetic_bold) {
                        EXPECT_GE(added, 2);
                    } else {
                        EXPECT_EQ(added, 0);
                    }
                }
                saw_bold = saw_bold || info.synthetic_bold;
                saw_italic = saw_italic || info.synthetic_italic;
            }
        }
    }
    if (!saw_bold || !saw_italic) GTEST_SKIP() << "every face asked for had its own bold or italic";
}

// Where a row's ink starts, in pixels from the text's left edge: the first
// column with coverage, less the part of it that coverage leaves empty.
double InkLeft(const Box& box, std::int64_t row) {
    for (std::int64_t x = 0; x < box.width; ++x) {
        if (box.At(x, row) != 0) return double(x) + 1.0 - box.At(x, row) / 255.0;
    }
    return -1;
}

// Synthetic bold widens a glyph to the right: its left edge stays where the
// regular glyph's is, and its right edge moves by the added width. Shown on
// the stem of an "l" in faces that have no bold of their own.
TEST(FontEngineTest, SyntheticBoldKeepsTheLeftEdgeOfTheOutline) {
    bool saw_bold = false;
    for (const std::string& family : {std::string("DejaVu Math TeX Gyre"), std::string("DejaVu Sans Light")}) {
        for (const std::int32_t height : {-27, -100}) {
            SCOPED_TRACE(testing::Message() << family << " " << height);
            const FontRequest regular{family, height}, bold{family, height, true};
            const test::FreeTypeFace bold_face(bold);
            if (!bold_face.synthetic_bold || bold_face.file != test::FreeTypeFace(regular).file) continue;
            saw_bold = true;
            const Box thin = Raster(regular, "l"), wide = Raster(bold, "l");
            const std::int64_t row = Engine().Metrics(regular).ascent - 2;  // just above the baseline
            const double added = Engine().TextWidth(bold, "l") - Engine().TextWidth(regular, "l");
            EXPECT_NEAR(InkLeft(wide, row), InkLeft(thin, row), 0.25);
            EXPECT_GE(added, 1);
        }
    }
    if (!saw_bold) GTEST_SKIP() << "no face asked for lacks a bold";
}

// ---- Glyphs from a bitmap strike ----

// AR PL UMing (installed by the setup step) has bitmap strikes at 11 to 16
// pixels per em, and a gasp table that asks for grey at every size.
const std::string kStrikeFamily = "AR PL UMing CN";

// A glyph as the face file itself holds it, read straight from FreeType.
struct StoredGlyph {
    std::int32_t advance = 0, left = 0, top = 0, width = 0, rows = 0;
    std::vector<std::uint8_t> coverage;  // 0 or 255, rows x width
};

// A face's glyphs as its file holds them, for the face that the engine draws a request in.
class StoredFace {
public:
    explicit StoredFace(const test::FreeTypeFace& chosen) : face_(chosen.face()) {}

    std::vector<std::int32_t> StrikeSizes() const {
        std::vector<std::int32_t> sizes;
        for (FT_Int i = 0; i < face_->num_fixed_sizes; ++i) {
            sizes.push_back(static_cast<std::int32_t>((face_->available_sizes[i].y_ppem + 32) / 64));
        }
        return sizes;
    }

    // The strike's own bits and advance; nothing when the strike lacks the glyph.
    std::optional<StoredGlyph> FromStrike(std::int32_t pixels_per_em, char32_t code) const {
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels_per_em)) != 0 ||
            FT_Load_Char(face_, code, FT_LOAD_SBITS_ONLY) != 0) {
            return std::nullopt;
        }
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        EXPECT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
        StoredGlyph glyph{static_cast<std::int32_t>(slot->advance.x / 64), slot->bitmap_left, slot->bitmap_top,
                          static_cast<std::int32_t>(bitmap.width), static_cast<std::int32_t>(bitmap.rows), {}};
        for (std::uint32_t row = 0; row < bitmap.rows; ++row) {
            const unsigned char* bits = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
            for (std::uint32_t col = 0; col < bitmap.width; ++col) {
                glyph.coverage.push_back((bits[col / 8] & (0x80 >> (col % 8))) != 0 ? 255 : 0);
            }
        }
        return glyph;
    }

    // The advance of the glyph's outline, hinted at the size.
    std::int32_t OutlineAdvance(std::int32_t pixels_per_em, char32_t code) const {
        EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels_per_em)), 0);
        EXPECT_EQ(FT_Load_Char(face_, code, FT_LOAD_NO_BITMAP), 0);
        return static_cast<std::int32_t>((face_->glyph->advance.x + 32) / 64);
    }

private:
    FT_Face face_;
};

// Synthetic bold widens a stored glyph by whole pixels, its left edge kept.
StoredGlyph Widened(StoredGlyph glyph, std::int32_t pixels) {
    std::vector<std::uint8_t> out;
    for (std::int32_t row = 0; row < glyph.rows; ++row) {
        for (std::int32_t col = 0; col < glyph.width + pixels; ++col) {
            std::uint8_t v = 0;
            for (std::int32_t from = std::max(col - pixels, 0); from <= std::min(col, glyph.width - 1); ++from) {
                v = std::max(v, glyph.coverage[std::size_t(row * glyph.width + from)]);
            }
            out.push_back(v);
        }
    }
    glyph.coverage = out;
    glyph.width += pixels;
    glyph.advance += pixels;
    return glyph;
}

TEST(FontEngineStrikeTest, TheFaceHasStrikesAt11To16AndEightPointsAsksFor11) {
    const test::FreeTypeFace info({kStrikeFamily, FontHeightOf8Points()});
    ASSERT_TRUE(info.file.ends_with("/uming.ttc")) << "AR PL UMing resolved to " << info.file;
    EXPECT_EQ(StoredFace(info).StrikeSizes(), (std::vector<std::int32_t>{11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(info.pixels_per_em, 11);
    EXPECT_TRUE(info.strike);
    EXPECT_FALSE(test::FreeTypeFace({kStrikeFamily, -27}).strike);
}

// Each glyph the strike holds is its stored bits and advance, bilevel though
// the gasp table asks for grey; a size without a strike, and a glyph that the
// strike lacks (U+0102), come from the outline, grey.
TEST(FontEngineStrikeTest, GlyphsTheStrikeHoldsAreItsBitsAndAdvances) {
    struct Case { std::int32_t height; bool bold; std::string text; bool from_strike; };
    const std::vector<Case> cases{
        {-11, false, "0123456789", true},  // 8 points
        {-13, false, "0123456789", true},  // 10 points: the strike's digits are 6 px, the outline's 7
        {-11, true, "80", true},
        {-13, true, "EU2 MPI", true},
        {-27, false, "80", false},         // 20 points: no strike
        {-11, false, "\xC4\x82", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.bold ? " bold " : " ") << testing::PrintToString(c.text));
        const FontRequest font{kStrikeFamily, c.height, c.bold};
        const test::FreeTypeFace info(font);
        ASSERT_TRUE(info.file.ends_with("/uming.ttc"));
        const StoredFace stored(info);
        const TextLayout layout = FreeTypeLayout(font, c.text);
        const std::int32_t bold_pixels = info.synthetic_bold ? 1 : 0;  // 1/24 em, at least 1 px
        EXPECT_EQ(c.bold, info.synthetic_bold);
        std::int32_t pen = 0;
        std::size_t placed = 0;
        for (std::size_t pos = 0; pos < c.text.size();) {
            char32_t code = static_cast<unsigned char>(c.text[pos++]);
            if (code >= 0xC0) code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(c.text[pos++]) & 0x3F);
            const auto strike = stored.FromStrike(info.pixels_per_em, code);
            ASSERT_EQ(strike.has_value(), c.from_strike);
            if (!c.from_strike) {
                pen += stored.OutlineAdvance(info.pixels_per_em, code) + bold_pixels;
                continue;
            }
            const StoredGlyph want = Widened(*strike, bold_pixels);
            if (want.coverage.empty()) {
                pen += want.advance;
                continue;
            }
            ASSERT_LT(placed, layout.glyphs.size());
            const PlacedGlyph& got = layout.glyphs[placed++];
            EXPECT_EQ(got.left, pen + want.left);
            EXPECT_EQ(got.top, want.top);
            ASSERT_EQ(got.width, want.width);
            ASSERT_EQ(got.rows, want.rows);
            EXPECT_EQ(std::vector<std::uint8_t>(got.coverage, got.coverage + want.coverage.size()), want.coverage);
            pen += want.advance;
        }
        EXPECT_EQ(layout.width, pen);
        EXPECT_EQ(Engine().TextWidth(font, c.text), pen);
        EXPECT_EQ(OnlyFullOrNone(CoverageOf(layout)), c.from_strike);
    }
}

// An unknown family is not an error: fontconfig falls back to the default face.
TEST(FontEngineTest, UnknownFamilyFallsBackToTheDefaultFace) {
    const FontRequest unknown{"No Such Family 7f3a", -11};
    EXPECT_EQ(test::FreeTypeFace(unknown).file, test::FreeTypeFace(Request(-11)).file);
    EXPECT_EQ(Engine().TextWidth(unknown, "EU3 to EU2 VVC"), Engine().TextWidth(Request(-11), "EU3 to EU2 VVC"));
}

// Each malformed sequence stands for one U+FFFD, skipped up to its longest well-formed start.
TEST(FontEngineTest, MalformedUtf8IsMeasuredAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case { std::string text, same_as; };
    const std::array<Case, 7> cases{{
        {"\xFF", fffd},
        {"a\x80", "a" + fffd},
        {"\xE2\x82", fffd},
        {"\xE2\x82" "A", fffd + "A"},
        {"\xC0\x80", fffd + fffd},
        {"\xED\xA0\x80", fffd + fffd + fffd},
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
    }};
    const FontRequest font = Request(-13);
    EXPECT_NE(Engine().TextWidth(font, fffd), Engine().TextWidth(font, "a"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(Engine().TextWidth(font, c.text), Engine().TextWidth(font, c.same_as));
        EXPECT_EQ(FreeTypeLayout(font, c.text).width, Engine().TextWidth(font, c.same_as));
    }
}

TEST(FontEngineTest, ExtremeHeightsAreDrawnAtABoundedSize) {
    for (const std::int32_t height : {INT32_MIN, INT32_MIN + 1, -1, INT32_MAX}) {
        SCOPED_TRACE(testing::Message() << "height " << height);
        const FontRequest font = Request(height);
        const test::FreeTypeFace info(font);
        EXPECT_GE(info.pixels_per_em, 1);
        EXPECT_LE(info.pixels_per_em, 1024);
        EXPECT_GT(Engine().Metrics(font).CellHeight(), 0);
        EXPECT_EQ(FreeTypeLayout(font, "8").width, Engine().TextWidth(font, "8"));
    }
    EXPECT_EQ(test::FreeTypeFace(Request(0)).pixels_per_em, 12);
}

}  // namespace
}  // namespace pinchart
