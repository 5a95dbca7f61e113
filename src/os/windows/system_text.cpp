// Failure lines in Windows' terms: full paths as Windows makes them, the
// reason as FormatMessageW gives it for the error code, both in UTF-8.

#include <windows.h>

#include <string>

#include "system_text.h"
#include "full_path.h"
#include "local_memory.h"
#include "os/utf16.h"

namespace pinchart {

std::string AbsolutePath(const std::filesystem::path& file) {
    const std::wstring full = FullPath(file);
    return Utf8(full.empty() ? file.lexically_normal().wstring() : full);
}

std::string SystemErrorText(int error_code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(error_code), 0, reinterpret_cast<wchar_t*>(&text),
                                   0, nullptr);
    const LocalMemory<wchar_t> owned(text);
    std::wstring message = n == 0 ? std::wstring() : std::wstring(text, n);
    if (message.empty()) message = L"Unknown error " + std::to_wstring(error_code);
    return TrimmedReason(Utf8(message));
}

int OutOfMemoryCode() { return ERROR_NOT_ENOUGH_MEMORY; }

}  // namespace pinchart
