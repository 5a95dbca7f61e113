#include "base/terminal_text.h"

#include "base/utf8.h"

namespace pinchart {

namespace {

// C0 controls, DEL and the C1 controls U+0080 to U+009F.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

std::string TerminalText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character character = FirstCharacter(text.substr(at));
        if (!character.valid) {
            out.append(character.length, '?');  // one for each byte that is no character's
        } else if (IsControl(character.code)) {
            out += '?';
        } else {
            out += text.substr(at, character.length);
        }
        at += character.length;
    }
    return out;
}

}  // namespace pinchart
