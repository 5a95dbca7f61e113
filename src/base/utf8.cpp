/*
 * Decodes UTF-8 by the lead byte, which fixes the length and the range allowed for the second
 * byte. FirstCharacter does all the checking. NextCodePoint drops the validity flag and advances
 * by the bytes taken, at least one, so a loop over it ends.
 */
#include "base/utf8.h"

namespace pinchart {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace

Utf8Character FirstCharacter(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1, true};
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the next byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {kReplacementCharacter, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size()) return {kReplacementCharacter, i, false};
        const auto byte = static_cast<unsigned char>(text[i]);
        // The offending byte is not taken: E2 82 41 gives length 2, and 41 is then read as a
        // character of its own.
        if (byte < low || byte > high) return {kReplacementCharacter, i, false};
        code = (code << 6) | (byte & 0x3Fu);
        // Only the second byte can have a narrowed range.
        low = 0x80, high = 0xBF;
    }
    return {code, length, true};
}

char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const Utf8Character character = FirstCharacter(text.substr(pos));
    pos += character.length;
    return character.code;
}

}  // namespace pinchart
