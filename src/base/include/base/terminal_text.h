#pragma once
// Text that a failure line may carry to a terminal unchanged: nothing in it
// can break the line or start a control sequence.

#include <string>
#include <string_view>

namespace pinchart {

// `text` with each control character (below 0x20, 0x7F, and U+0080 to
// U+009F, which some terminals obey as ESC sequences) and each byte that is not
// part of a well-formed UTF-8 character shown as '?', as ls shows a name on a
// terminal in a UTF-8 locale.
std::string TerminalText(std::string_view text);

}  // namespace pinchart
