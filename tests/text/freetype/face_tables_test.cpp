// A TrueType face whose OS/2 and post tables are missing (an older face may
// have neither): its measures and weight come from the headers FreeType
// reads, and the bars it has no table for are the thinnest.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "freetype/face_choice.h"
#include "freetype/metrics.h"

namespace pinchart {
namespace {

// The face file of the system's sans-serif face, with the table directory's
// entries for `OS/2` and `post` renamed to tags no reader knows.
std::vector<FT_Byte> WithoutOs2AndPost(bool bold) {
    const ChosenFace chosen = ChooseFace("sans-serif", bold, false);
    std::ifstream in(chosen.file, std::ios::binary);
    std::vector<FT_Byte> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 12) return {};
    const std::size_t tables = std::size_t{bytes[4]} << 8 | bytes[5];
    for (std::size_t entry = 12; entry + 16 <= bytes.size() && entry < 12 + 16 * tables; entry += 16) {
        const std::string tag(bytes.begin() + static_cast<std::ptrdiff_t>(entry),
                              bytes.begin() + static_cast<std::ptrdiff_t>(entry) + 4);
        if (tag == "OS/2" || tag == "post") bytes[entry] = 'x';
    }
    return bytes;
}

class FaceWithoutTables : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        bytes_ = WithoutOs2AndPost(GetParam());
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        ASSERT_EQ(FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_), 0);
        if (!FT_IS_SFNT(face_)) GTEST_SKIP() << "the system's sans-serif face is no TrueType face";
        ASSERT_EQ(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2), nullptr);
        // FreeType gives a TrueType face's post table still, all zeros.
        const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
        ASSERT_NE(post, nullptr);
        ASSERT_EQ(post->underlineThickness, 0);
    }
    void TearDown() override {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }

    std::vector<FT_Byte> bytes_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

TEST_P(FaceWithoutTables, MeasuresAndWeightComeFromTheHeaders) {
    const auto [ascent, descent] = VerticalExtent(face_);
    EXPECT_EQ(ascent, face_->ascender);
    EXPECT_EQ(descent, -face_->descender);
    // 20 pixels per em: the cell scales the header's ascent and descent; the
    // bars, with no table to give them, are 1 pixel, the underline on the
    // baseline and the strike-out a third of the ascent up.
    const FontMetrics metrics = ScaledMetrics(face_, 20 * 64, 0);
    EXPECT_EQ(metrics.ascent, (ascent * 20 + face_->units_per_EM / 2) / face_->units_per_EM);
    EXPECT_EQ(metrics.underline_position, 0);
    EXPECT_EQ(metrics.underline_thickness, 1);
    EXPECT_EQ(metrics.strikeout_thickness, 1);
    EXPECT_EQ(metrics.strikeout_position, metrics.ascent / 3);
    // The weight from the style FreeType read from the face's header.
    EXPECT_EQ(IsBold(face_), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Styles, FaceWithoutTables, ::testing::Bool(),
                         [](const auto& style) { return style.param ? "Bold" : "Regular"; });

}  // namespace
}  // namespace pinchart
