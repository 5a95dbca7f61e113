// Failure lines in Windows' terms: full paths as GetFullPathNameW makes them
// (the working folder's drive and folder joined, "." and ".." resolved), the
// reason as FormatMessageW gives it for the error code, both in UTF-8.

#include <windows.h>

#include <string>

#include "system_text.h"
#include "os/utf16.h"

namespace pinchart {

std::string AbsolutePath(const std::filesystem::path& file) {
    const std::wstring name = file.wstring();
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return Utf8(file.lexically_normal().wstring());
        if (n < full.size()) {
            full.resize(n);
            return Utf8(full);
        }
        full.resize(n);  // too short: n is the length it needs
    }
}

std::string SystemErrorText(int error_code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(error_code), 0, reinterpret_cast<wchar_t*>(&text),
                                   0, nullptr);
    std::wstring message = n == 0 ? std::wstring() : std::wstring(text, n);
    LocalFree(text);
    if (message.empty()) message = L"Unknown error " + std::to_wstring(error_code);
    return TrimmedReason(Utf8(message));
}

int OutOfMemoryCode() { return ERROR_NOT_ENOUGH_MEMORY; }

}  // namespace pinchart
