// Linux's extended attributes of the old chart, carried to the new one where
// the process may set them (the access lists are the access-list piece's).

#include "posix/save_pieces.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pinchart {

namespace {

// An attribute's value: empty where there is none, nothing where it cannot be read.
std::optional<std::vector<std::uint8_t>> ValueOf(int fd, const char* name) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0 && (errno == ENODATA || errno == ENOTSUP)) return std::vector<std::uint8_t>{};
        if (size < 0) return std::nullopt;
        std::vector<std::uint8_t> value(static_cast<std::size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<std::size_t>(got));
            return value;
        }
        if (errno != ERANGE) return std::nullopt;  // ERANGE: it grew meanwhile
    }
}

std::vector<std::string> NamesOf(int fd) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size <= 0) return {};
        std::string list(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return {};
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = list.find('\0', at);
            names.push_back(list.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
}

// Attributes that belong to the content or the executable, not to the chart's
// name: a plain overwrite drops file capabilities, and a measured hash or its
// signature would no longer match. Access lists are handled on their own.
bool IsCarried(std::string_view name) {
    return name != "security.capability" && name != "security.ima" && name != "security.evm" &&
           !name.starts_with("system.posix_acl_");
}

}  // namespace

ExtendedAttributes ReadExtendedAttributes(int from) {
    ExtendedAttributes out;
    for (const std::string& name : NamesOf(from)) {
        if (!IsCarried(name)) continue;
        if (auto value = ValueOf(from, name.c_str())) out.emplace_back(name, std::move(*value));
    }
    return out;
}

void CarryExtendedAttributes(int to, const ExtendedAttributes& attributes) noexcept {
    for (const auto& [name, value] : attributes) ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0);
}

}  // namespace pinchart
