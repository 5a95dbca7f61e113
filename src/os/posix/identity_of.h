#pragma once
// A file's identity from what stat says of it.

#include <sys/stat.h>

#include <cstdint>

#include "os/file_identity.h"

namespace pinchart {

inline FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace pinchart
