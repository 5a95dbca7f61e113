#pragma once
// Run-length decoding of 8- and 4-bit pictures (compressions RLE8 and RLE4)
// into plain rows of colour-table indices.

#include <cstddef>
#include <cstdint>
#include <span>

#include "bmp/dib.h"

namespace pinchart {

enum class RleState {
    kCount,     // a run length, or 0 before an escape
    kRunValue,  // the index (RLE8) or index pair (RLE4) repeated by the run
    kEscape,    // 0 end of line, 1 end of picture, 2 delta, else absolute run length
    kAbsolute,  // the bytes of an absolute run
    kPad,       // the byte that pads an absolute run to 16 bits
    kDeltaX,
    kDeltaY,
    kDone,
};

// Decodes run-length data fed to it in pieces of any size, so that a reader
// can stream it from a file. The first line of the data is the first stored
// row; runs, deltas and absolute runs that reach outside the picture are
// clipped, and data that ends early keeps what it decoded. The Dib must
// outlive the decoder.
class RleDecoder {
public:
    // dib.pixels must hold dib.PixelBytes() bytes and dib.bit_count be 4 or 8;
    // otherwise the decoder writes nothing.
    explicit RleDecoder(Dib& dib);

    void Feed(std::span<const std::uint8_t> data);
    // True after the end-of-picture escape, or once a line or delta has moved
    // past the last row (nothing after it could land): further data is ignored.
    bool Done() const { return state_ == RleState::kDone; }

private:
    void Step(std::uint8_t byte);
    void Escape(std::uint8_t code);
    void Absolute(std::uint8_t byte);
    void Put(std::uint8_t index);

    std::uint8_t* pixels_ = nullptr;
    std::size_t stride_ = 0;
    std::uint64_t width_ = 0;
    std::uint64_t height_ = 0;
    bool four_bit_ = false;

    RleState state_ = RleState::kCount;
    std::uint8_t count_ = 0;  // pixels of the current run or absolute run
    std::uint8_t left_ = 0;   // pixels of the absolute run still to come
    std::uint8_t dx_ = 0;
    std::uint64_t x_ = 0;     // may pass the right edge; such pixels are dropped
    std::uint64_t y_ = 0;
};

}  // namespace pinchart
