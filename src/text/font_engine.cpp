// What every text engine shares: the run's one engine, and the failure for a
// family it cannot load.

#include "text/font_engine.h"

#include <string>

#include "font_failure.h"

namespace pinchart {

EFontError CannotLoad(std::string_view family) {
    return EFontError("Cannot load font face \"" + std::string(family) + "\"");
}

FontEngine& FontEngine::Instance() {
    static FontEngine engine;
    return engine;
}

}  // namespace pinchart
