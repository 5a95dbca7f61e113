#pragma once
// UTF-8, the program's own text, to and from UTF-16, the text of Windows'
// wide-character calls. Invalid sequences become U+FFFD.

#include <string>
#include <string_view>

namespace pinchart {

std::wstring Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);

}  // namespace pinchart
