#pragma once
// The failure that every text engine gives for a family it cannot load.

#include <string_view>

#include "base/errors.h"

namespace pinchart {

EFontError CannotLoad(std::string_view family);

}  // namespace pinchart
