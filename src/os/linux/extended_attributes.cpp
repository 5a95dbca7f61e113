// Linux's extended attributes of the old chart, carried to the new one where
// the process may set them (the access lists are the access-list piece's).
// Names and values are read into buffers of the largest size the system
// gives them.

#include <sys/xattr.h>

#include <string_view>

#include "posix/save_pieces.h"

namespace pinchart {

namespace {

constexpr std::size_t kMaxBytes = 65536;  // XATTR_LIST_MAX and XATTR_SIZE_MAX

// Attributes that belong to the content or the executable, not to the chart's
// name: a plain overwrite drops file capabilities, and a measured hash or its
// signature would no longer match.
bool IsCarried(std::string_view name) {
    return name != "security.capability" && name != "security.ima" && name != "security.evm" &&
           !name.starts_with("system.posix_acl_");
}

}  // namespace

ExtendedAttributes ReadExtendedAttributes(int from) {
    std::string names(kMaxBytes, '\0');
    const ssize_t listed = ::flistxattr(from, names.data(), names.size());
    names.resize(listed > 0 ? static_cast<std::size_t>(listed) : 0);
    ExtendedAttributes out;
    std::vector<std::uint8_t> value(kMaxBytes);
    for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        const ssize_t got = IsCarried(name) ? ::fgetxattr(from, name.c_str(), value.data(), value.size()) : -1;
        if (got >= 0) out.emplace_back(name, std::vector<std::uint8_t>(value.begin(), value.begin() + got));
    }
    return out;
}

void CarryExtendedAttributes(int to, const ExtendedAttributes& attributes) noexcept {
    for (const auto& [name, value] : attributes) ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0);
}

}  // namespace pinchart
