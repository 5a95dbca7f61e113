#include "bmp/pixel_buffer.h"

#include <cstdlib>

#include "base/errors.h"
#include "os/failure_text.h"
#include "os/pixel_memory.h"

// The largest buffer taken from the heap. The fuzzer raises it so that
// AddressSanitizer sees every picture it can hold.
#ifndef PINCHART_HEAP_PIXEL_LIMIT
#define PINCHART_HEAP_PIXEL_LIMIT (std::size_t{4} << 20)
#endif

namespace pinchart {

namespace {
constexpr std::size_t kHeapLimit = PINCHART_HEAP_PIXEL_LIMIT;
}  // namespace

void FreePixels::operator()(std::uint8_t* p) const noexcept {
    if (mapped) {
        UnmapPixelMemory(p, size);
    } else {
        std::free(p);
    }
}

PixelBuffer::PixelBuffer(std::size_t size) {
    if (size == 0) return;
    if (size <= kHeapLimit) {
        void* p = std::calloc(size, 1);
        if (p == nullptr) throw OutOfMemoryError();
        data_ = {static_cast<std::uint8_t*>(p), FreePixels{size, false}};
    } else {
        data_ = {MapPixelMemory(size), FreePixels{size, true}};
    }
    size_ = size;
}

}  // namespace pinchart
