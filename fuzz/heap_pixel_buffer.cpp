// The fuzzer's own PixelBuffer. AddressSanitizer watches heap blocks byte by
// byte but not mapped pages, so pictures up to kHeapLimit take their rows from
// the heap, where a store one byte past the last row is reported at once.
// Linked ahead of pinchart_bmp, this file stands in for src/app/pixel_buffer.cpp.

#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>

#include "app/errors.h"
#include "app/pixel_buffer.h"

namespace pinchart {

namespace {

// Larger pictures keep the program's mapping: a heap block of hundreds of
// megabytes would trip libFuzzer's malloc limit and cost a shadow fill per run.
constexpr std::size_t kHeapLimit = std::size_t{64} << 20;
// Marks a mapped buffer in the deleter; heap blocks are never this large.
constexpr std::size_t kMapped = std::size_t{1} << 63;

}  // namespace

void UnmapPixels::operator()(std::uint8_t* p) const noexcept {
    if ((size & kMapped) != 0) {
        munmap(p, size & ~kMapped);
    } else {
        std::free(p);
    }
}

PixelBuffer::PixelBuffer(std::size_t size) {
    if (size == 0) return;
    if (size <= kHeapLimit) {
        void* p = std::calloc(size, 1);
        if (p == nullptr) throw EOSError(ENOMEM);
        data_ = std::unique_ptr<std::uint8_t[], UnmapPixels>(static_cast<std::uint8_t*>(p), UnmapPixels{size});
    } else {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw EOSError(errno);
        data_ = std::unique_ptr<std::uint8_t[], UnmapPixels>(static_cast<std::uint8_t*>(p),
                                                             UnmapPixels{size | kMapped});
    }
    size_ = size;
}

}  // namespace pinchart
