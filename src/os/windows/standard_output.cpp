// Standard output on Windows, straight to its handle: no text-mode stream
// stands between, so CR LF stays CR LF.

#include "os/standard_output.h"

#include <windows.h>

#include <string>

#include "os/utf16.h"

namespace pinchart {

void WriteStandardOutput(std::string_view utf8) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    if (GetConsoleMode(out, &mode)) {
        const std::wstring text = Utf16(utf8);
        DWORD wrote = 0;
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
        return;
    }
    while (!utf8.empty()) {
        DWORD wrote = 0;
        if (!WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &wrote, nullptr) || wrote == 0) return;
        utf8.remove_prefix(wrote);
    }
}

}  // namespace pinchart
