/*
 * Every read goes through Take, the one place that checks bounds and moves the position; integers
 * are built from its bytes lowest first, whatever the machine's own order.
 */
#include "bmp/byte_reader.h"

#include "base/errors.h"

namespace pinchart {

std::span<const std::uint8_t> ByteReader::Take(std::size_t n) {
    // Tested before the position moves, so a refused read consumes nothing.
    if (n > Remaining()) throw EReadError();
    const auto taken = bytes_.subspan(position_, n);
    position_ += n;
    return taken;
}

void ByteReader::Skip(std::size_t n) { Take(n); }

std::uint8_t ByteReader::U8() { return Take(1)[0]; }

std::uint16_t ByteReader::U16() {
    const auto b = Take(2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t ByteReader::U32() {
    const auto b = Take(4);
    return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
           (std::uint32_t{b[3]} << 24);
}

std::int32_t ByteReader::I32() { return static_cast<std::int32_t>(U32()); }

}  // namespace pinchart
