#include "bmp/replace_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "base/errors.h"
#include "bmp/termination_signals.h"

namespace pinchart {

namespace {

namespace fs = std::filesystem;

// The kernel's own limit on following links.
constexpr int kMaxLinkHops = 40;
// Leaves room for the prefix and suffix within a name's 255 bytes.
constexpr std::size_t kMaxStemBytes = 200;

// Where the name leads: the final target of a chain of symbolic links, or the
// name itself. A missing target is where a plain open would create the file.
fs::path FollowLinks(const fs::path& chart) {
    fs::path path = chart;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::array<char, PATH_MAX> target{};
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            if (errno == EINVAL || errno == ENOENT) return path;
            throw EFCreateError(chart, errno);
        }
        if (static_cast<std::size_t>(n) == target.size()) throw EFCreateError(chart, ENAMETOOLONG);
        const fs::path next(std::string(target.data(), static_cast<std::size_t>(n)));
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw EFCreateError(chart, ELOOP);
}

// A hidden name that no earlier run could have chosen.
std::string RandomTempName(const std::string& name, const fs::path& chart) {
    std::array<std::uint8_t, 12> random{};
    std::size_t got = 0;
    while (got < random.size()) {
        const ssize_t n = ::getrandom(random.data() + got, random.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw EFCreateError(chart, errno);
        got += static_cast<std::size_t>(n);
    }
    std::string out(1, '.');
    out.append(name, 0, kMaxStemBytes).append(1, '.');
    for (const std::uint8_t byte : random) {
        out += "0123456789abcdef"[byte >> 4];
        out += "0123456789abcdef"[byte & 15];
    }
    return out + ".tmp";
}

bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

ReplacementFile::ReplacementFile(const fs::path& destination) : chart_(destination) {
    const fs::path target = FollowLinks(destination);

    // A plain overwrite opens the existing file for writing: whatever would
    // refuse that refuses the replacement too, before anything is written.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) throw EFCreateError(chart_, EISDIR);
        if (!S_ISREG(old.st_mode)) throw EFCreateError(chart_, ENXIO);
        const UniqueFd probe(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!probe.valid()) throw EFCreateError(chart_, errno);
        if (::fstat(probe.get(), &old) != 0) throw EFCreateError(chart_, errno);
        if (!S_ISREG(old.st_mode)) throw EFCreateError(chart_, ENXIO);
        replaces_ = true;
    } else if (errno != ENOENT) {
        throw EFCreateError(chart_, errno);
    }

    const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    name_ = target.filename().string();
    folder_ = UniqueFd(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_.valid()) throw EFCreateError(chart_, errno);

    // 0666 lets the umask decide for a new file, as for any new file.
    file_ = UniqueFd(::openat(folder_.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!file_.valid() && !LacksUnnamedFiles(errno)) throw EFCreateError(chart_, errno);
    // Linking an unnamed file into place goes through /proc.
    if (file_.valid() && ::access(ProcPath(file_.get()).c_str(), F_OK) != 0) file_ = UniqueFd();
    if (!file_.valid()) {
        const HeldTerminationSignals held;
        temp_name_ = RandomTempName(name_, chart_);
        file_ = UniqueFd(::openat(folder_.get(), temp_name_.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file_.valid()) throw EFCreateError(chart_, errno);
        named_ = true;
        ArmRemoval(folder_.get(), temp_name_);
    }

    if (replaces_) {
        // As a plain overwrite keeps them; a process that may not give the file
        // away leaves it its own.
        if (::fchown(file_.get(), old.st_uid, old.st_gid) != 0 &&
            ::fchown(file_.get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Nor may it give the file the old group: the chart keeps the process's.
        }
        ::fchmod(file_.get(), old.st_mode & 0777);
    }
}

ReplacementFile::~ReplacementFile() {
    if (!named_) return;  // an unnamed file vanishes with its descriptor
    const HeldTerminationSignals held;
    ::unlinkat(folder_.get(), temp_name_.c_str(), 0);
    DisarmRemoval();
}

void ReplacementFile::Write(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file_.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EWriteError();
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void ReplacementFile::Commit() {
    const HeldTerminationSignals held;
    if (!named_ && !replaces_) {
        // A new chart: its name appears with the complete file, with no step between.
        if (::linkat(AT_FDCWD, ProcPath(file_.get()).c_str(), folder_.get(), name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            if (file_.Close() != 0) {
                ::unlinkat(folder_.get(), name_.c_str(), 0);
                throw EWriteError();
            }
            return;
        }
        if (errno != EEXIST) throw EFCreateError(chart_, errno);
        replaces_ = true;  // a file appeared meanwhile: replace it
    }
    if (!named_) {
        temp_name_ = RandomTempName(name_, chart_);
        if (::linkat(AT_FDCWD, ProcPath(file_.get()).c_str(), folder_.get(), temp_name_.c_str(),
                     AT_SYMLINK_FOLLOW) != 0) {
            throw EFCreateError(chart_, errno);
        }
        named_ = true;
    }
    // A failing close can be the first report of a write that did not reach the disk.
    if (file_.Close() != 0) throw EWriteError();
    Place();
    named_ = false;
    DisarmRemoval();
}

// Renames the complete temporary into place. Over an existing file it
// exchanges the two and removes the old one: ext4 forces a file renamed over
// another out to disk at once, but not one exchanged with it.
void ReplacementFile::Place() {
    const int dir = folder_.get();
    if (replaces_) {
        if (::renameat2(dir, temp_name_.c_str(), dir, name_.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlinkat(dir, temp_name_.c_str(), 0);  // now the old file
            return;
        }
    } else if (::renameat2(dir, temp_name_.c_str(), dir, name_.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    // No exchange on this file system, or the destination came or went meanwhile.
    if (::renameat(dir, temp_name_.c_str(), dir, name_.c_str()) != 0) throw EFCreateError(chart_, errno);
}

}  // namespace pinchart
