#pragma once
// File attributes that the replacement tests arrange and check: access lists
// in their stored form, extended attributes, the immutable and append-only
// flags, and the kernel's fs.protected_* settings for the length of one run.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace pinchart::test {

// A case of a table that this machine cannot arrange, and why.
struct SkipCase {
    std::string why;
};

struct AclEntry {
    std::uint16_t tag;
    std::uint16_t perms;
    std::uint32_t id = 0xFFFFFFFF;
};

inline constexpr std::uint16_t kAclOwner = 0x01, kAclUser = 0x02, kAclGroupObj = 0x04, kAclGroup = 0x08,
                               kAclMask = 0x10, kAclOther = 0x20;

// The stored form: version 2, then each entry as tag, permissions and id.
inline std::vector<std::uint8_t> AccessListBytes(const std::vector<AclEntry>& entries, std::uint32_t version = 2) {
    std::vector<std::uint8_t> out;
    const auto put = [&out](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(version, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perms, 2);
        put(e.id, 4);
    }
    return out;
}

inline void SetAttribute(const std::filesystem::path& file, const std::string& name,
                         const std::vector<std::uint8_t>& value) {
    if (::setxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0) != 0) {
        throw SkipCase{"cannot set " + name + " on " + file.string() + ": " + std::strerror(errno)};
    }
}

inline std::optional<std::vector<std::uint8_t>> AttributeOf(const std::filesystem::path& file,
                                                            const std::string& name) {
    std::vector<std::uint8_t> value(65536);
    const ssize_t n = ::getxattr(file.c_str(), name.c_str(), value.data(), value.size());
    if (n < 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(n));
    return value;
}

// Sets or clears the file system's flags (FS_IMMUTABLE_FL, FS_APPEND_FL).
inline void SetFileFlags(const std::filesystem::path& file, int flags) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!done) throw SkipCase{"cannot set the flags of " + file.string() + ": " + std::strerror(error)};
}

// One of the kernel's fs.protected_* settings switched on while it lives,
// and put back after. The settings are the whole machine's: a lock that every
// test run on it takes keeps one run from putting a setting back while
// another counts on it.
class KernelProtection {
public:
    explicit KernelProtection(const std::string& name)
        : setting_("/proc/sys/fs/" + name),
          lock_(::open("/tmp/pinchart-kernel-protection.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (lock_ >= 0) ::flock(lock_, LOCK_EX);
        std::ifstream(setting_) >> previous_;
        std::ofstream(setting_) << "1\n";
        std::string now;
        std::ifstream(setting_) >> now;
        if (now != "1") why_not_ = "cannot switch fs." + name + " on";
    }
    ~KernelProtection() {
        if (!previous_.empty() && previous_ != "1") std::ofstream(setting_) << previous_ << "\n";
        if (lock_ >= 0) ::close(lock_);  // and with it the lock
    }
    KernelProtection(const KernelProtection&) = delete;
    KernelProtection& operator=(const KernelProtection&) = delete;

    // Empty when the setting is on.
    const std::string& WhyNot() const { return why_not_; }

private:
    std::string setting_;
    int lock_;
    std::string previous_;
    std::string why_not_;
};

}  // namespace pinchart::test
