#pragma once
// FreeType objects as handles that free themselves, for the FreeType
// engine's files only.

#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "freetype/c_deleter.h"

namespace pinchart {

using FtLibrary = std::unique_ptr<FT_LibraryRec_, CDeleter<FT_Done_FreeType>>;
using FtFace = std::unique_ptr<FT_FaceRec_, CDeleter<FT_Done_Face>>;

}  // namespace pinchart
