#pragma once
// On POSIX systems the text's ground is filled through the picture's own codec, so a
// test's own model of the format says what it stores.

#include <cstdint>
#include <optional>

#include "base/color.h"
#include "bmp/dib.h"

namespace pinchart::test {

inline std::optional<std::uint32_t> SystemTextGround(const Dib& /*format*/, TColor /*color*/) { return std::nullopt; }

}  // namespace pinchart::test
