// Conversions through Windows' own code-page functions.

#include "os/utf16.h"

#include <windows.h>

#include <climits>

namespace pinchart {

std::wstring Utf16(std::string_view utf8) {
    // The API takes int lengths and rejects zero, so both cases return before the cast.
    if (utf8.empty() || utf8.size() > INT_MAX) return {};
    const int n = static_cast<int>(utf8.size());
    // Without a buffer the call only measures; the explicit length leaves out any terminator, so
    // bytes C3 A9 give one unit.
    std::wstring out(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, out.data(), static_cast<int>(out.size()));
    return out;
}

std::string Utf8(std::wstring_view utf16) {
    if (utf16.empty() || utf16.size() > INT_MAX) return {};
    const int n = static_cast<int>(utf16.size());
    // With flags 0 an unpaired surrogate becomes U+FFFD, three bytes here, instead of failing the
    // call.
    std::string out(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, utf16.data(), n, nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), n, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

}  // namespace pinchart
