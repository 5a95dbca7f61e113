/*
 * Finds rows in a buffer kept in file order, turning a picture line into a stored row.
 */
#include "bmp/dib.h"

namespace pinchart {

std::uint32_t Dib::AbsHeight() const {
    // Negated as unsigned: the lowest 32-bit height has no positive counterpart, but gives
    // 2147483648 here.
    return height < 0 ? 0u - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height);
}

std::size_t Dib::Stride() const {
    return width <= 0 ? 0 : static_cast<std::size_t>(RowStride(static_cast<std::uint64_t>(width), bit_count));
}

std::uint8_t* Dib::Row(std::uint32_t y) {
    const std::uint32_t stored = TopDown() ? y : AbsHeight() - 1 - y;
    return pixels.data() + std::size_t{stored} * Stride();
}

const std::uint8_t* Dib::Row(std::uint32_t y) const {
    return const_cast<Dib*>(this)->Row(y);
}

std::uint32_t SpareBits(const Dib& dib) {
    if (dib.bit_count != 32) return 0;
    if (dib.compression != kBiBitfields) return 0xFF000000;
    return ~(dib.masks[0] | dib.masks[1] | dib.masks[2]);
}

}  // namespace pinchart
