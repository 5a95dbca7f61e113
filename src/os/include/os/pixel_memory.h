#pragma once
// Zero-filled memory straight from the system, for large pixel buffers:
// pages that are never touched cost nothing.

#include <cstddef>
#include <cstdint>

namespace pinchart {

// Throws EOSError with the system's code when it cannot provide `size` bytes.
std::uint8_t* MapPixelMemory(std::size_t size);
void UnmapPixelMemory(std::uint8_t* memory, std::size_t size) noexcept;

}  // namespace pinchart
