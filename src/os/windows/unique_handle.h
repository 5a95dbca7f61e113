#pragma once
// A Windows handle closed when it goes, for the Windows files of the system layer.

#include <windows.h>

#include "unique_resource.h"

namespace pinchart {

struct HandleTraits {
    using Type = HANDLE;
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static bool Valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE; }
    static bool Close(HANDLE handle) { return CloseHandle(handle) != 0; }
};

using UniqueHandle = UniqueResource<HandleTraits>;

}  // namespace pinchart
