// The owner and group first, so that an access list set afterwards is the
// new owner's; the permission bits last, since they set an access list's mask.

#include "carried_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "os/access_list_posix.h"
#include "posix/hidden_file.h"

namespace pinchart {

namespace {

constexpr const char* kAccessList = "system.posix_acl_access";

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

CarriedAttributes ReadCarriedAttributes(int from, const struct stat& old) {
    CarriedAttributes out;
    out.old = old;
    for (const std::string& name : NamesOf(from)) {
        if (!IsCarried(name)) continue;
        if (auto value = ValueOf(from, name.c_str())) out.extended.emplace_back(name, std::move(*value));
    }
    out.access_list = ValueOf(from, kAccessList);
    return out;
}

void ApplyCarriedAttributes(int to, const CarriedAttributes& attributes) {
    const struct stat& old = attributes.old;
    const bool group_kept = CarryOwnerAndGroup(to, old);
    for (const auto& [name, value] : attributes.extended) {
        ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0);
    }

    std::uint32_t bits = old.st_mode & 0777;
    // A list that could not be read may have shut anyone out: the owner alone keeps access.
    const std::vector<std::uint8_t> list = attributes.access_list.value_or(std::vector<std::uint8_t>{});
    if (!attributes.access_list) bits &= 0700;
    // The owning group's entry would now name another group: narrow instead.
    const bool list_kept = !list.empty() && group_kept &&
                           ::fsetxattr(to, kAccessList, list.data(), list.size(), 0) == 0;
    if (!list_kept) {
        // One that the folder's default list gave the new file is not the old
        // file's; where it stays, the mask the bits set must let no one in.
        if (::fremovexattr(to, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) bits &= 0700;
        if (!list.empty()) bits = BitsGrantingNoMore(list, bits);
    }
    if (!group_kept) bits = WithGroupAsOthers(bits);
    // Last, so that the file is widened only once all else is carried; where
    // this fails it keeps the owner's bits it was made with, or fewer.
    ::fchmod(to, bits);
}

}  // namespace pinchart
