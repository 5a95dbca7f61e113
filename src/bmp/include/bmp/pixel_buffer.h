#pragma once
// Zero-filled memory for a picture's pixel rows. Small buffers come from the
// heap, where AddressSanitizer watches every byte; large ones straight from
// the system, so untouched pages cost nothing and they can use huge pages.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pinchart {

// Returns a buffer to the heap or the system, whichever it came from.
struct FreePixels {
    std::size_t size = 0;
    bool mapped = false;
    void operator()(std::uint8_t* p) const noexcept;
};

class PixelBuffer {
public:
    PixelBuffer() = default;
    // Throws EOSError when the system cannot provide `size` bytes.
    explicit PixelBuffer(std::size_t size);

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
