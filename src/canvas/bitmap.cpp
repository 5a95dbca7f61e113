#include "canvas/bitmap.h"

#include <utility>

#include "canvas/bmp_file.h"

namespace pinchart {

void TBitmap::LoadFromFile(const std::filesystem::path& file) {
    // The canvas draws on picture_ by reference, so it follows the new content.
    LoadedBmp loaded = LoadBmpFile(file);
    picture_ = std::move(loaded.picture);
    source_ = loaded.file;
}

void TBitmap::SaveToFile(const std::filesystem::path& file) const { WriteBmpFile(picture_, file, source_); }

std::int32_t TBitmap::Height() const {
    return picture_.Empty() ? 0 : static_cast<std::int32_t>(picture_.AbsHeight());
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_) canvas_ = std::make_unique<TCanvas>(picture_);
    return *canvas_;
}

}  // namespace pinchart
