#pragma once
// What the classic platform read from the system at start-up, fixed here:
// the screen's pixels per inch, the window-text colour and the default face.

#include <string_view>

#include "base/color.h"

namespace pinchart {

inline constexpr int kPixelsPerInch = 96;
inline constexpr TColor kWindowTextColor = clBlack;
// A fontconfig family; it resolves to DejaVu Sans on a plain Debian system.
inline constexpr std::string_view kDefaultFaceFamily = "sans-serif";

}  // namespace pinchart
