#pragma once
// The face that the FreeType engine draws a request in, opened with FreeType
// itself: the file the face choice names, at the size the request asks for,
// so that a test can hold the engine's glyphs to what the face file holds.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GASP_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "freetype/face_choice.h"
#include "freetype/metrics.h"
#include "text/font_engine.h"

namespace pinchart::test {

class FreeTypeFace {
public:
    explicit FreeTypeFace(const FontRequest& request) {
        const ChosenFace chosen = ChooseFace(request.family, request.bold, request.italic);
        file = chosen.file;
        index = chosen.index;
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        EXPECT_EQ(FT_New_Face(library_, file.c_str(), index, &face_), 0);
        if (face_ == nullptr) return;
        synthetic_bold = request.bold && !IsBold(face_);
        synthetic_italic = request.italic && (face_->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
        // The em of a negative height, 12 px for none, and a positive height
        // as the cell that the face's ascent and descent fill; 1024 at most.
        const std::int64_t height = std::min<std::int64_t>(std::abs(std::int64_t{request.height}), 1024);
        if (request.height > 0) {
            const auto [ascent, descent] = VerticalExtent(face_);
            pixels_per_em = static_cast<std::int32_t>(
                std::max<std::int64_t>((height * face_->units_per_EM + (ascent + descent) / 2) / (ascent + descent), 1));
        } else {
            pixels_per_em = static_cast<std::int32_t>(request.height == 0 ? 12 : height);
        }
        const FT_Int gasp = FT_Get_Gasp(face_, static_cast<FT_UInt>(pixels_per_em));
        gasp_flags = gasp == FT_GASP_NO_TABLE ? -1 : gasp;
        strike = !synthetic_italic && HasStrike(face_, FT_F26Dot6{64} * pixels_per_em);
    }
    ~FreeTypeFace() {
        if (face_ != nullptr) FT_Done_Face(face_);
        if (library_ != nullptr) FT_Done_FreeType(library_);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FT_Face face() const { return face_; }

    std::string file;  // the face file that the face choice names
    std::int32_t index = 0;  // of the face within the file
    std::int32_t pixels_per_em = 0;  // whole pixels
    std::int32_t gasp_flags = -1;    // of the face at that size; -1: no gasp table
    bool strike = false;             // the face has an embedded bitmap strike at this size
    bool synthetic_bold = false;     // bold asked for, and the face is not
    bool synthetic_italic = false;   // italic asked for, and the face is not

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

}  // namespace pinchart::test
