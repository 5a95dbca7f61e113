/*
 * Checks what TerminalText puts in place of bytes that could steer a terminal. A well-formed
 * control character becomes one question mark even when it takes two bytes, while a malformed
 * sequence gives one for each byte, so the expected lengths differ between the two.
 */
#include "base/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pinchart {
namespace {

// Each case: the bytes of a name and how a failure line shows them.
TEST(TerminalText, ControlsAndMalformedBytesBecomeQuestionMarksAndTheRestStays) {
    const struct {
        const char* what;
        // Some literals are split in two because a hex escape takes in every hex digit after it,
        // such as the b after \xa0. Built from a literal, the string also ends at its first zero
        // byte.
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "/home/ecu/run", "/home/ecu/run"},
        {"C0 controls and DEL", "a\r\nb\x01\x1b[2J\x7f", "a??b??[2J?"},
        {"letters outside ASCII stay", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\xa7", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x94\xa7"},
        {"U+00A0, the first character past the C1 controls, stays", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
        {"C1 CSI, NEL and OSC in UTF-8", "a\xc2\x9b" "2J\xc2\x85\xc2\x9d" "0;t\xc2\x9c", "a?2J??0;t?"},
        {"C1 U+0080 and U+009F", "\xc2\x80\xc2\x9f", "??"},
        {"a lone CSI byte, as an 8-bit terminal reads it", "a\x9b" "2J", "a?2J"},
        {"an overlong ESC and CSI", "\xc0\x9b\xc1\x9b\xe0\x82\x9b", "???????"},
        {"a Latin-1 name", "caf\xe9", "caf?"},
        {"a cut character, then ASCII", "\xe2\x82" "A", "??A"},
        {"a character cut by the end", "ab\xe2\x82", "ab??"},
        {"surrogates and past U+10FFFF", "\xed\xa0\x80\xf4\x90\x80\x80", "???????"},
        {"bytes that never start a character", "\x80\xbf\xf5\xff", "????"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TerminalText(c.text), c.shown);
    }
}

}  // namespace
}  // namespace pinchart
