#pragma once
// Which face file the FreeType engine draws a family and style in, and the
// family that text takes when none is named. Each way of choosing faces has
// a folder of its own beside this file (fontconfig's: the system's
// configuration and font caches); the platform names the one it builds.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pinchart {

struct ChosenFace {
    std::string file;  // names the face's bytes for FaceBytes
    int index = 0;     // of the face within the file
};

// The face for `family` in the weight and slant asked for, or the nearest
// that the choice has; the engine makes up a missing bold or italic. Throws
// EFontError naming the family when no face can be chosen, and EOutOfMemory
// when too little memory is left to choose safely.
ChosenFace ChooseFace(const std::string& family, bool bold, bool italic);

// No face file comes near this; a larger file is not taken as one.
inline constexpr std::int64_t kMaxFaceBytes = std::int64_t{1} << 30;

// The bytes of a chosen face file; nothing when they cannot be read whole,
// or are more than kMaxFaceBytes.
std::optional<std::vector<unsigned char>> FaceBytes(const std::string& file);

// The family that text takes when none is named.
const char* DefaultFamily();

}  // namespace pinchart
