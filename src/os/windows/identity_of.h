#pragma once
// A file's identity from what its open handle says of it.

#include <windows.h>

#include <cstdint>

#include "os/file_identity.h"

namespace pinchart {

inline FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace pinchart
