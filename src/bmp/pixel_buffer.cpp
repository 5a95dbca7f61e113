/*
 * Takes zeroed memory from the heap or from the caller's functions, depending on size, and records
 * in the deleter how to give it back, so the owning pointer frees each block the way it was
 * obtained.
 */
#include "bmp/pixel_buffer.h"

#include <cstdlib>

#include "base/errors.h"

// The largest buffer taken from the heap. The fuzzer raises it so that
// AddressSanitizer sees every picture it can hold.
#ifndef PINCHART_HEAP_PIXEL_LIMIT
#define PINCHART_HEAP_PIXEL_LIMIT (std::size_t{4} << 20)
#endif

namespace pinchart {

namespace {

constexpr std::size_t kHeapLimit = PINCHART_HEAP_PIXEL_LIMIT;

void RefuseFromHeap() { throw EOutOfMemory(); }

std::uint8_t* MapFromHeap(std::size_t size) {
    void* p = std::calloc(size, 1);
    if (p == nullptr) RefuseFromHeap();
    return static_cast<std::uint8_t*>(p);
}

void UnmapToHeap(std::uint8_t* memory, std::size_t) noexcept { std::free(memory); }

}  // namespace

const PixelMemory& HeapMemory() {
    static constexpr PixelMemory heap{MapFromHeap, UnmapToHeap, RefuseFromHeap};
    return heap;
}

void FreePixels::operator()(std::uint8_t* p) const noexcept {
    if (unmap != nullptr) {
        unmap(p, size);
    } else {
        std::free(p);
    }
}

PixelBuffer::PixelBuffer(std::size_t size, const PixelMemory& memory) {
    // An empty buffer allocates nothing and keeps a null pointer.
    if (size == 0) return;
    if (size <= kHeapLimit) {
        void* p = std::calloc(size, 1);
        // Even for a heap block the caller's own refusal is thrown, so running out of memory looks
        // alike at both sizes.
        if (p == nullptr) memory.refuse();
        data_ = {static_cast<std::uint8_t*>(p), FreePixels{size, nullptr}};
    } else {
        data_ = {memory.map(size), FreePixels{size, memory.unmap}};
    }
    size_ = size;
}

}  // namespace pinchart
