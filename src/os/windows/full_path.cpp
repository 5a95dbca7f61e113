#include "full_path.h"

#include <windows.h>

namespace pinchart {

std::wstring FullPath(const std::filesystem::path& file) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFullPathNameW(file.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) return {};
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);  // too short: n is the length it needs, with the null
    }
}

}  // namespace pinchart
