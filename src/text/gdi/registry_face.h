#pragma once
// The registry rule behind the default face on Windows, open to tests on a
// key of their own.

#include <windows.h>

#include <string>

namespace pinchart {

// The value "MS Shell Dlg 2" of the key `path` under `root`, or "MS Sans
// Serif" when the key cannot be opened or the value is missing, empty or not
// a string.
std::string DefaultFaceFrom(HKEY root, const wchar_t* path);

}  // namespace pinchart
