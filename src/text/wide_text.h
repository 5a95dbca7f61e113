#pragma once
// Text between the program's UTF-8 and the UTF-16 of the Windows interfaces.
// A malformed sequence becomes U+FFFD either way, as the system converts it.

#include <string>
#include <string_view>

namespace pinchart {

// Throws EOutOfMemory for a text of 2 GiB or more, which the system cannot take.
std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

}  // namespace pinchart
