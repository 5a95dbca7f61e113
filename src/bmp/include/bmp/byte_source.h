#pragma once
// Where a picture file's bytes come from and where they go, for the codec:
// a file, a buffer, whatever the caller adapts.

#include <cstddef>
#include <cstdint>
#include <span>

namespace pinchart {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Fills `out` from `offset` on; fills less only at the end of the data.
    // Throws EReadError when the bytes cannot be read.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Appends `bytes`. Throws EWriteError when they cannot all be written.
    virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace pinchart
