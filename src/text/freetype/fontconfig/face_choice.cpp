// Faces chosen by fontconfig from the system's configuration and font
// caches, read once and never rescanned; fontconfig starts only with room to
// spare, since it cannot run short safely.

#include "freetype/face_choice.h"

#include <fontconfig/fontconfig.h>

#include <cstddef>
#include <memory>

#include "base/errors.h"
#include "freetype/c_deleter.h"
#include "font_failure.h"
#include "os/headroom.h"
#include "os/limits_posix.h"
#include "os/regular_file_posix.h"

namespace pinchart {
namespace {

// Room that fontconfig must have before it starts, and before each match: it
// crashes when an allocation fails, and drops configuration files and
// rewrites font caches as empty when it cannot open or map them. Several
// times what the start takes on a system with a few hundred faces.
constexpr std::size_t kFontconfigStartBytes = std::size_t{16} << 20;
constexpr std::size_t kFontconfigMatchBytes = std::size_t{1} << 20;
// The stack-size limit under which its recursive parse of the configuration
// is killed by SIGSEGV: it needs under 100 KB here, beside arguments and an
// environment that may take a quarter of the limit.
constexpr std::size_t kFontconfigStackBytes = std::size_t{512} << 10;
// A configuration folder, the file being read in it, and includes nested below.
constexpr int kFontconfigDescriptors = 8;

using FcConfigHandle = std::unique_ptr<FcConfig, CDeleter<FcConfigDestroy>>;
using FcPatternHandle = std::unique_ptr<FcPattern, CDeleter<FcPatternDestroy>>;

// fontconfig's own caches stay reachable until exit, so FcFini is not needed
// to keep leak checkers quiet, and skipping it saves tearing them down.
FcConfigHandle& Config() {
    static FcConfigHandle config;
    return config;
}

// Started on the first match, so that a failure names the family asked for;
// the room is checked on every try, so fontconfig gets it or is not started.
FcConfig* Started(const std::string& family) {
    FcConfigHandle& config = Config();
    if (config) return config.get();
    if (!AddressSpaceFree(kFontconfigStartBytes) || !StackLimitAllows(kFontconfigStackBytes)) throw EOutOfMemory();
    if (!DescriptorsFree(kFontconfigDescriptors)) throw CannotLoad(family);
    config.reset(FcInitLoadConfigAndFonts());
    if (!config) throw CannotLoad(family);
    FcConfigSetRescanInterval(config.get(), 0);
    return config.get();
}

}  // namespace

ChosenFace ChooseFace(const std::string& family, bool bold, bool italic) {
    FcConfig* config = Started(family);
    if (!AddressSpaceFree(kFontconfigMatchBytes)) throw EOutOfMemory();
    const FcPatternHandle pattern(FcPatternCreate());
    if (!pattern) throw CannotLoad(family);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // A fixed language, so that the choice does not follow the locale.
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("en"));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const FcPatternHandle chosen(FcFontMatch(config, pattern.get(), &result));
    FcChar8* path = nullptr;
    if (!chosen || FcPatternGetString(chosen.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
        throw CannotLoad(family);
    }
    int index = 0;
    FcPatternGetInteger(chosen.get(), FC_INDEX, 0, &index);
    return {reinterpret_cast<const char*>(path), index};
}

// The cache may be out of date: what stands at the path now may be no face
// file at all, and only a regular file is read.
std::optional<std::vector<unsigned char>> FaceBytes(const std::string& file) {
    return ReadRegularFile(file, kMaxFaceBytes);
}

// fontconfig's generic family: DejaVu Sans on a plain Debian system.
const char* DefaultFamily() { return "sans-serif"; }

}  // namespace pinchart
