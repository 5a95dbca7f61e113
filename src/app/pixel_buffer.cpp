#include "app/pixel_buffer.h"

#include <sys/mman.h>

#include <cerrno>

#include "app/errors.h"

namespace pinchart {

namespace {
// Below this a picture is small enough that huge pages would only waste memory.
constexpr std::size_t kHugePageThreshold = std::size_t{4} << 20;
}  // namespace

void UnmapPixels::operator()(std::uint8_t* p) const noexcept { munmap(p, size); }

PixelBuffer::PixelBuffer(std::size_t size) {
    if (size == 0) return;
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw EOSError(errno);
    if (size >= kHugePageThreshold) madvise(p, size, MADV_HUGEPAGE);
    data_ = std::unique_ptr<std::uint8_t[], UnmapPixels>(static_cast<std::uint8_t*>(p), UnmapPixels{size});
    size_ = size;
}

}  // namespace pinchart
