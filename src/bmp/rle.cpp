// A byte-at-a-time state machine: each byte of run-length data moves it from
// one state to the next, so truncated data simply stops it, and every pixel
// goes through one clipped store.

#include "bmp/rle.h"

namespace pinchart {

// A picture that is not 4 or 8 bits deep, is empty or has too short a buffer starts in kDone, so
// Feed ignores its data. Otherwise the decoder keeps a raw pointer into dib.pixels, which must
// stay in place while data is fed.
RleDecoder::RleDecoder(Dib& dib) {
    const bool usable = (dib.bit_count == 4 || dib.bit_count == 8) && !dib.Empty() &&
                        dib.pixels.size() >= dib.PixelBytes();
    if (!usable) {
        state_ = RleState::kDone;
        return;
    }
    pixels_ = dib.pixels.data();
    stride_ = dib.Stride();
    width_ = static_cast<std::uint64_t>(dib.width);
    height_ = dib.AbsHeight();
    four_bit_ = dib.bit_count == 4;
}

void RleDecoder::Feed(std::span<const std::uint8_t> data) {
    for (const std::uint8_t byte : data) {
        if (Done()) return;
        Step(byte);
    }
}

void RleDecoder::Step(std::uint8_t byte) {
    switch (state_) {
    case RleState::kCount:
        count_ = byte;
        state_ = byte == 0 ? RleState::kEscape : RleState::kRunValue;
        break;
    case RleState::kRunValue:
        // At 4 bits the two halves of the byte alternate, high half first: count 5 with value 0x12
        // stores 1, 2, 1, 2, 1.
        for (unsigned i = 0; i < count_; ++i) {
            Put(four_bit_ ? static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
        }
        state_ = RleState::kCount;
        break;
    case RleState::kEscape: Escape(byte); break;
    case RleState::kAbsolute: Absolute(byte); break;
    case RleState::kPad: state_ = RleState::kCount; break;
    case RleState::kDeltaX:
        dx_ = byte;
        state_ = RleState::kDeltaY;
        break;
    case RleState::kDeltaY:
        // Nothing is stored for the pixels jumped over, so they keep what the buffer held.
        x_ += dx_;
        y_ += byte;
        state_ = y_ < height_ ? RleState::kCount : RleState::kDone;
        break;
    case RleState::kDone: break;
    }
}

void RleDecoder::Escape(std::uint8_t code) {
    switch (code) {
    case 0:
        x_ = 0;
        ++y_;
        state_ = y_ < height_ ? RleState::kCount : RleState::kDone;
        break;
    case 1: state_ = RleState::kDone; break;
    case 2: state_ = RleState::kDeltaX; break;
    default:
        // Codes 3 to 255 are a literal run's length in pixels; count_ keeps it for the padding sum
        // while left_ runs down.
        count_ = code;
        left_ = code;
        state_ = RleState::kAbsolute;
        break;
    }
}

void RleDecoder::Absolute(std::uint8_t byte) {
    Put(four_bit_ ? static_cast<std::uint8_t>(byte >> 4) : byte);
    --left_;
    if (four_bit_ && left_ > 0) {
        Put(static_cast<std::uint8_t>(byte & 0x0F));
        --left_;
    }
    if (left_ > 0) return;
    // The run's bytes are padded to a whole number of 16-bit words.
    const unsigned bytes = four_bit_ ? (count_ + 1u) / 2 : count_;
    // At 4 bits, 5 pixels take 3 bytes and a pad byte follows; 7 pixels take 4 bytes and none
    // does.
    state_ = bytes % 2 == 1 ? RleState::kPad : RleState::kCount;
}

void RleDecoder::Put(std::uint8_t index) {
    if (x_ < width_ && y_ < height_) {
        std::uint8_t* row = pixels_ + y_ * stride_;
        if (four_bit_) {
            std::uint8_t& pair = row[x_ / 2];
            pair = x_ % 2 == 0 ? static_cast<std::uint8_t>((pair & 0x0F) | (index << 4))
                               : static_cast<std::uint8_t>((pair & 0xF0) | index);
        } else {
            row[x_] = index;
        }
    }
    // The position advances even when the pixel is clipped, so a run past the right edge is
    // dropped, not wrapped into the next row.
    ++x_;
}


}  // namespace pinchart
