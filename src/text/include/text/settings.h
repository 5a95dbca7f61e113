#pragma once
// What the classic platform reads from the system at start-up: the screen's
// pixels per inch, the window-text colour and the default face. Each system
// has its own source for them.

#include <cstdint>
#include <string>

#include "base/color.h"

namespace pinchart {

struct PlatformSettings {
    std::int32_t pixels_per_inch;  // the screen's logical pixels per inch, vertical
    TColor window_text;            // the colour behind clWindowText
    std::string default_face;      // Font.Name's default
};

// Read once, at the first call.
const PlatformSettings& Settings();

}  // namespace pinchart
