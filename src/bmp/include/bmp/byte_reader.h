#pragma once
// Bounded little-endian reads over bytes in memory. Every read past the end
// throws EReadError, so a header parser cannot run past its buffer.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pinchart {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int32_t I32();
    void Skip(std::size_t n);
    // Exactly n bytes, or EReadError.
    std::span<const std::uint8_t> Take(std::size_t n);

    std::size_t Remaining() const { return bytes_.size() - position_; }
    // Bytes consumed from the start.
    std::size_t Position() const { return position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace pinchart
