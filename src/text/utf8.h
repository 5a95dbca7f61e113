#pragma once
// Text reaches the FreeType engine as UTF-8 that nobody has checked: it is
// read one code point at a time, and a malformed sequence becomes one U+FFFD.

#include <cstddef>
#include <string_view>

namespace pinchart {

// One code point from text at pos (pos < text.size()), moving pos past it. A
// malformed sequence gives U+FFFD and is skipped up to its longest
// well-formed start (at least one byte).
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace pinchart
