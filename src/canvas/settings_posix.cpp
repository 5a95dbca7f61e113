// The settings on Linux, fixed: charts are pictures, not screen output, so
// text is laid out at 96 pixels per inch whatever the screen, in black, in the
// face that fontconfig picks for its generic family (DejaVu Sans on a plain
// Debian system).

#include "canvas/settings.h"

namespace pinchart {

const PlatformSettings& Settings() {
    static const PlatformSettings settings{96, clBlack, "sans-serif"};
    return settings;
}

}  // namespace pinchart
