#pragma once
// Zero-filled memory for a picture's pixel rows. Large buffers come straight
// from the system, so untouched pages cost nothing and big ones can use huge pages.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace pinchart {

// Returns mapped memory to the system.
struct UnmapPixels {
    std::size_t size = 0;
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
    std::unique_ptr<std::uint8_t[], UnmapPixels> data_;
    std::size_t size_ = 0;
};

}  // namespace pinchart
