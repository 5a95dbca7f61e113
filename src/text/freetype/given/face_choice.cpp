// The faces that the program carries: DejaVu Sans and DejaVu Sans Bold, the
// faces that fontconfig gives for the default family on a plain Debian
// system, stored at the paths they have there. Every family falls back to
// them; an italic is sheared from the upright face, as where no oblique face
// is installed.

#include "freetype/face_choice.h"

#include "os/regular_file_posix.h"

namespace pinchart {

ChosenFace ChooseFace(const std::string&, bool bold, bool) {
    return {bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                 : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            0};
}

std::optional<std::vector<unsigned char>> FaceBytes(const std::string& file) {
    return ReadRegularFile(file, kMaxFaceBytes);
}

// The name fontconfig gives these faces' family on a plain Debian system.
const char* DefaultFamily() { return "sans-serif"; }

}  // namespace pinchart
