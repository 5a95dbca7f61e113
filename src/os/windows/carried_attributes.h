#pragma once
// What a new chart takes over from the file it replaces: the attributes,
// the creation time and the access list (DACL), so that the new chart grants
// no one more than the old one did.

#include <windows.h>

#include "local_memory.h"

namespace pinchart {

struct CarriedAttributes {
    DWORD attributes = 0;
    FILETIME creation{};
    LocalMemory<void> security;  // the descriptor that holds the DACL
};

// Reads them from `from`, open with READ_CONTROL, whose information is
// `info`. Returns the system's error code, 0 when all were read.
DWORD ReadCarriedAttributes(HANDLE from, const BY_HANDLE_FILE_INFORMATION& info, CarriedAttributes& into);

// Gives them to `to`, open with WRITE_DAC and FILE_WRITE_ATTRIBUTES. Returns
// the system's error code, 0 when all were set.
DWORD ApplyCarriedAttributes(HANDLE to, const CarriedAttributes& attributes);

}  // namespace pinchart
