// The base picture on a POSIX system: opened without waiting on a FIFO in
// its place (see OpenForReading), and read with pread.

#include "os/base_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/failure_text.h"
#include "posix/identity_of.h"
#include "posix/open_for_reading.h"

namespace pinchart {

namespace {

int Native(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

BaseFile::BaseFile(const std::filesystem::path& file) {
    auto [fd, error] = OpenForReading(file.c_str());
    if (!fd.valid()) throw OpenError(file, error);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw OpenError(file, errno);
    // Opening a folder or a FIFO read-only can succeed, so the type is checked on the descriptor
    // itself.
    if (!S_ISREG(st.st_mode)) throw OpenError(file, S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
    size_ = static_cast<std::uint64_t>(st.st_size);
    identity_ = IdentityOf(st);
    // Released last: a constructor that throws runs no destructor, so until here the local
    // descriptor does the closing on failure.
    handle_ = fd.Release();
}

BaseFile::~BaseFile() { ::close(Native(handle_)); }

// Repeats pread after short reads, so a count below out.size() means the file ended: with 100
// bytes, offset 90 and room for 16, one call gives 10, the next 0, and 10 is returned.
std::size_t BaseFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::pread(Native(handle_), out.data() + done, out.size() - done,
                                  static_cast<off_t>(offset + done));
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EReadError();
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace pinchart
