#pragma once
// A raster picture: loaded from and saved to BMP files in its own pixel
// format, drawn on through the one canvas it makes on first use.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "bmp/dib.h"
#include "canvas/canvas.h"
#include "os/file_identity.h"

namespace pinchart {

class TBitmap {
public:
    TBitmap() = default;  // a new, empty picture
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    void LoadFromFile(const std::filesystem::path& file);
    void SaveToFile(const std::filesystem::path& file) const;

    std::int32_t Width() const { return picture_.Empty() ? 0 : picture_.width; }
    // Positive whatever the row order of the file.
    std::int32_t Height() const;

    TCanvas& Canvas();

    const Dib& Picture() const { return picture_; }
    Dib& Picture() { return picture_; }

private:
    Dib picture_;
    // The file it was loaded from: a save never replaces that file.
    std::optional<FileIdentity> source_;
    std::unique_ptr<TCanvas> canvas_;
};

}  // namespace pinchart
