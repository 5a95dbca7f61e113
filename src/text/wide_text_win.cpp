// Both directions go through the system's own converter, which replaces what
// it cannot read rather than failing.

#include "text/wide_text.h"

#include <windows.h>

#include <limits>

#include "base/errors.h"

namespace pinchart {

namespace {

// The converter counts in int, so a longer text is refused here, before the cast could change its
// length.
int SystemLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw EOutOfMemory();
    return static_cast<int>(size);
}

}  // namespace

std::wstring WideText(std::string_view utf8) {
    // The converter treats a length of 0 as an error, so an empty text is answered before the
    // call.
    if (utf8.empty()) return {};
    const int length = SystemLength(utf8.size());
    // Called without a buffer, it only counts: the two bytes of U+00E9 give 1 unit. The explicit
    // length keeps a terminator out of the count.
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), units);
    return wide;
}

std::string Utf8Text(std::wstring_view wide) {
    if (wide.empty()) return {};
    // The limit here counts UTF-16 units, not bytes.
    const int length = SystemLength(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

}  // namespace pinchart
