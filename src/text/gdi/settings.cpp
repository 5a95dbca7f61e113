// The settings the system gives at start-up: the screen's pixels per inch as
// a program that declares no awareness of the screen's scaling sees them, the
// window-text colour of the colour scheme, and the face that stands for the
// system's dialog face.

#include "text/settings.h"

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "os/utf16.h"
#include "gdi/registry_face.h"

namespace pinchart {

namespace {

constexpr const wchar_t* kFontSubstitutes = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes";
constexpr const wchar_t* kDialogFace = L"MS Shell Dlg 2";
constexpr const char* kFallbackFace = "MS Sans Serif";
// Where the screen cannot be asked, the standard screen's.
constexpr std::int32_t kStandardPixelsPerInch = 96;

struct CloseKey {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using RegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, CloseKey>;

struct ReleaseScreenDc {
    void operator()(HDC dc) const noexcept { ReleaseDC(nullptr, dc); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ReleaseScreenDc>;

std::int32_t ScreenPixelsPerInch() {
    const ScreenDc screen(GetDC(nullptr));
    if (!screen) return kStandardPixelsPerInch;
    const int pixels_per_inch = GetDeviceCaps(screen.get(), LOGPIXELSY);
    return pixels_per_inch > 0 ? pixels_per_inch : kStandardPixelsPerInch;
}

// The string value, up to its first zero: the stored one need not end in one.
std::wstring StringValue(HKEY key, const wchar_t* name) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
    std::vector<wchar_t> units(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>((units.size() - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(units.data()), &size) != ERROR_SUCCESS) {
        return {};
    }
    return std::wstring(units.data());
}

}  // namespace

std::string DefaultFaceFrom(HKEY root, const wchar_t* path) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return kFallbackFace;
    const RegistryKey key(opened);
    const std::wstring face = StringValue(key.get(), kDialogFace);
    return face.empty() ? std::string(kFallbackFace) : Utf8(face);
}

const PlatformSettings& Settings() {
    static const PlatformSettings settings{ScreenPixelsPerInch(), GetSysColor(COLOR_WINDOWTEXT),
                                           DefaultFaceFrom(HKEY_LOCAL_MACHINE, kFontSubstitutes)};
    return settings;
}

}  // namespace pinchart
