#pragma once
// UTF-8 that nobody has checked, read one character at a time: no overlong
// forms (0xC0 0x9B would spell CSI), no surrogates, nothing past U+10FFFF.

#include <cstddef>
#include <string_view>

namespace pinchart {

struct Utf8Character {
    char32_t code = 0;       // U+FFFD where the sequence is malformed
    std::size_t length = 0;  // bytes taken, at least one
    bool valid = false;
};

// The character that `text` (not empty) starts with. A malformed sequence
// is taken up to its longest well-formed start, at least one byte.
Utf8Character FirstCharacter(std::string_view text);

// One code point from text at pos (pos < text.size()), moving pos past it;
// a malformed sequence gives one U+FFFD.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

}  // namespace pinchart
