#pragma once
// Zero-filled memory for a picture's pixel rows. Small buffers come from the
// heap, where AddressSanitizer watches every byte; large ones from the
// memory that the caller gives (the system's own, so that untouched pages
// cost nothing and they can use huge pages), by default the heap too.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pinchart {

// Where large buffers come from, and the failure where memory runs out.
struct PixelMemory {
    // Zero-filled memory of `size` bytes; throws when it cannot be had.
    std::uint8_t* (*map)(std::size_t size);
    void (*unmap)(std::uint8_t* memory, std::size_t size) noexcept;
    // Throws the failure for memory that cannot be had; never returns.
    void (*refuse)();
};

// The heap's memory; a refusal is EOutOfMemory.
const PixelMemory& HeapMemory();

// Returns a buffer to the heap or the memory it came from.
struct FreePixels {
    std::size_t size = 0;
    void (*unmap)(std::uint8_t* memory, std::size_t size) noexcept = nullptr;  // none: the heap's
    void operator()(std::uint8_t* p) const noexcept;
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    // Throws as `memory` refuses when `size` bytes cannot be had.
    explicit PixelBuffer(std::size_t size, const PixelMemory& memory = HeapMemory());

    std::uint8_t* data() { return data_.get(); }
    const std::uint8_t* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::span<std::uint8_t> bytes() { return {data_.get(), size_}; }
    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }

private:
    std::unique_ptr<std::uint8_t[], FreePixels> data_;
    std::size_t size_ = 0;
};

}  // namespace pinchart
