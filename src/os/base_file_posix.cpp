// The base picture on Linux: opened without blocking, so that a FIFO in its
// place cannot stall the run (a lease is waited for, as any reader waits),
// and read with pread.

#include "os/base_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/errors.h"
#include "unique_fd.h"

namespace pinchart {

namespace {

int Native(std::intptr_t handle) { return static_cast<int>(handle); }

// A regular file that another process holds a lease on refuses an open
// without blocking while the lease is broken. Any other reader would wait for
// the holder to let go (at most the system's lease-break time), so this one
// does too, reopening through /proc the file it found: nothing put in its
// place meanwhile (a FIFO) can then block the open. Without /proc the
// refusal stands.
int OpenAfterLease(const std::filesystem::path& file) {
    const UniqueFd found(::open(file.c_str(), O_PATH | O_CLOEXEC));
    struct stat st {};
    if (!found.valid() || ::fstat(found.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw EFOpenError(file, EWOULDBLOCK);
    const std::string path = "/proc/self/fd/" + std::to_string(found.get());
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw EFOpenError(file, errno == ENOENT ? EWOULDBLOCK : errno);
    return fd;
}

}  // namespace

BaseFile::BaseFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == EWOULDBLOCK) fd = OpenAfterLease(file);
    if (fd < 0) throw EFOpenError(file, errno);
    handle_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw EFOpenError(file, error);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EFOpenError(file, S_ISDIR(st.st_mode) ? EISDIR : ENODEV);
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
    identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

BaseFile::~BaseFile() { ::close(Native(handle_)); }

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
