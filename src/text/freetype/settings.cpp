// The settings with FreeType's text, fixed: charts are pictures, not screen
// output, so text is laid out at 96 pixels per inch whatever the screen, in
// black, in the face choice's default family.

#include "text/settings.h"

#include "freetype/face_choice.h"

namespace pinchart {

const PlatformSettings& Settings() {
    static const PlatformSettings settings{96, clBlack, DefaultFamily()};
    return settings;
}

}  // namespace pinchart
