// The I/O floor of a durable run: reads the base picture twice and saves its
// bytes as the two charts, each written to a file beside the chart, forced to
// the device and renamed over the previous one, the folder then flushed,
// with nothing drawn.
// Run in the same folder as pinchart; a large buffer is set up the way pinchart sets up its own.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool ReadAll(const char* name, unsigned char*& buffer, size_t& size) {
    const int fd = open(name, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) return false;
    size = static_cast<size_t>(st.st_size);
    void* p = mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return false;
    madvise(p, size, MADV_HUGEPAGE);
    buffer = static_cast<unsigned char*>(p);
    for (size_t done = 0; done < size;) {
        const ssize_t n = read(fd, buffer + done, size - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return close(fd) == 0;
}

bool Save(const char* name, const unsigned char* buffer, size_t size) {
    const std::string hidden = std::string(name) + ".floor.tmp";
    const int fd = open(hidden.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd, buffer + done, size - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    if (fdatasync(fd) != 0 || close(fd) != 0 || rename(hidden.c_str(), name) != 0) return false;
    const int folder = open("..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return folder >= 0 && fdatasync(folder) == 0 && close(folder) == 0;
}

}  // namespace

int main() {
    const char* charts[] = {"../Tarvelin EU2 VVC.bmp", "../Tarvelin EU2 MPI.bmp"};
    for (const char* chart : charts) {
        unsigned char* buffer = nullptr;
        size_t size = 0;
        if (!ReadAll("Tarvelin.bmp", buffer, size) || !Save(chart, buffer, size)) {
            std::perror("io_floor");
            return 1;
        }
        munmap(buffer, size ? size : 1);
    }
    return 0;
}
