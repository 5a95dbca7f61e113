#include "posix/hidden_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "os/failure_text.h"

namespace pinchart {

namespace {

// Leaves room for the prefix and suffix within a name's 255 bytes.
constexpr std::size_t kMaxStemBytes = 200;

}  // namespace

HiddenFile::HiddenFile(const std::string& chart_name) {
    if (chart_name.empty()) return;
    std::random_device random;  // the system's own source, never a fixed seed
    name.assign(1, '.').append(chart_name, 0, kMaxStemBytes).append(1, '.');
    for (int word = 0; word < 3; ++word) {
        for (unsigned bits = random(), digit = 0; digit < 8; ++digit, bits >>= 4) name += "0123456789abcdef"[bits & 15];
    }
    name += ".tmp";
}

void CreateNamed(HiddenFile& hidden, const std::filesystem::path& chart, int folder, mode_t mode) {
    hidden.file = UniqueFd(::openat(folder, hidden.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!hidden.file.valid()) throw CreateError(chart, errno);
    hidden.named = true;
}

void WriteAll(int file, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw EWriteError();
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void FlushData(int file) {
    if (::fdatasync(file) != 0) throw EWriteError();
}

void RefuseAllButRegular(const std::filesystem::path& chart, mode_t mode) {
    if (S_ISDIR(mode)) throw CreateError(chart, EISDIR);
    if (!S_ISREG(mode)) throw CreateError(chart, ENXIO);
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

bool CarryOwnerAndGroup(int to, const struct stat& old) {
    return ::fchown(to, old.st_uid, old.st_gid) == 0 || ::fchown(to, static_cast<uid_t>(-1), old.st_gid) == 0;
}

std::uint32_t WithGroupAsOthers(std::uint32_t bits) { return (bits & 0707) | ((bits & bits << 3) & 0070); }

void RenameOver(HiddenFile& hidden, const std::filesystem::path& chart, int folder, const std::string& name) {
    // A failing close can be the first report of a write that did not reach the disk.
    if (!hidden.file.Close()) throw EWriteError();
    // A folder that comes after this look is still refused by the rename itself.
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) RefuseAllButRegular(chart, st.st_mode);
    if (::renameat(folder, hidden.name.c_str(), folder, name.c_str()) != 0) throw CreateError(chart, errno);
    hidden.named = false;
}

void Discard(HiddenFile& hidden, int folder) noexcept {
    if (hidden.named) ::unlinkat(folder, hidden.name.c_str(), 0);
    hidden.named = false;
    hidden.file = UniqueFd();  // an unnamed file goes with its descriptor
}

}  // namespace pinchart
