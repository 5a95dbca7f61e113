#pragma once
// Sizes of the fixed parts of a BMP file, shared by the reader and the writer
// so that what one reads past the other writes.

#include <cstdint>

namespace pinchart {

inline constexpr std::uint32_t kFileHeaderBytes = 14;
inline constexpr std::uint32_t kCoreHeaderBytes = 12;
inline constexpr std::uint32_t kInfoHeaderBytes = 40;
// The three 32-bit colour masks of a bit-field picture.
inline constexpr std::uint32_t kMaskBytes = 12;

}  // namespace pinchart
