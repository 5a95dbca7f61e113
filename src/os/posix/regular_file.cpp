#include "os/regular_file_posix.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix/open_for_reading.h"

namespace pinchart {

std::optional<std::vector<unsigned char>> ReadRegularFile(const std::string& path, std::int64_t max_bytes) {
    // The type is checked on the open file, so nothing can be swapped in between.
    const UniqueFd file = OpenForReading(path.c_str()).fd;
    if (!file.valid()) return std::nullopt;
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > max_bytes) {
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;  // cut short meanwhile: the caller judges what is left
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace pinchart
