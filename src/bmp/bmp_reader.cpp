// Reads BMP files: the headers through a bounded ByteReader over the first
// bytes of the source, the pixel rows straight into the picture's own buffer,
// so a large picture costs its own size and nothing more.

#include "bmp/bmp_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <vector>

#include "base/errors.h"
#include "bmp/bmp_format.h"
#include "bmp/byte_reader.h"
#include "bmp/rle.h"

namespace pinchart {

namespace {

constexpr std::uint32_t kHeaderWithMasksBytes = 52;
// Every later header form is far shorter; a longer one is not a picture.
constexpr std::uint32_t kMaxHeaderBytes = 64 * 1024;
constexpr std::uint64_t kMaxTableBytes = 1024;
constexpr std::uint64_t kMaxPixelBytes = std::uint64_t{1} << 31;
// All that precedes the pixel data lies within this many bytes of the start.
constexpr std::size_t kMaxHeadBytes = kFileHeaderBytes + kMaxHeaderBytes + kMaskBytes + kMaxTableBytes;
// Run-length data is streamed through the decoder in pieces of this size.
constexpr std::size_t kRleChunkBytes = 64 * 1024;
// Rows whose spare bits are looked at are read in pieces of this size, each
// looked at while it is still in the cache.
constexpr std::size_t kScanChunkBytes = 256 * 1024;

// The picture header, a core header widened to the information header's fields.
struct BmpHeader {
    HeaderKind kind = HeaderKind::Info;
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t image_size = 0;
    std::int32_t x_pels_per_meter = 0;
    std::int32_t y_pels_per_meter = 0;
    std::uint32_t colors_used = 0;
    std::array<std::uint32_t, 3> masks{};
};

// Everything before the pixel data, and where the pixel data starts.
struct BmpHead {
    BmpHeader header;
    std::vector<RgbQuad> palette;
    std::uint64_t pixel_offset = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (offset >= bytes_.size()) return 0;
        const std::size_t n = std::min(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
        std::memcpy(out.data(), bytes_.data() + offset, n);
        return n;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

BmpHeader ReadCoreHeader(ByteReader& in) {
    BmpHeader h;
    h.kind = HeaderKind::Core;
    h.size = kCoreHeaderBytes;
    h.width = in.U16();
    h.height = in.U16();
    h.planes = in.U16();
    h.bit_count = in.U16();
    return h;
}

BmpHeader ReadInfoHeader(ByteReader& in, std::uint32_t size) {
    BmpHeader h;
    h.size = size;
    h.width = in.I32();
    h.height = in.I32();
    h.planes = in.U16();
    h.bit_count = in.U16();
    h.compression = in.U32();
    h.image_size = in.U32();
    h.x_pels_per_meter = in.I32();
    h.y_pels_per_meter = in.I32();
    h.colors_used = in.U32();
    in.Skip(4);  // colours important
    std::size_t rest = size - kInfoHeaderBytes;
    if (size >= kHeaderWithMasksBytes) {
        for (auto& mask : h.masks) mask = in.U32();
        rest -= kMaskBytes;
    }
    in.Skip(rest);
    return h;
}

BmpHeader ReadPictureHeader(ByteReader& in) {
    const std::uint32_t size = in.U32();
    if (size == kCoreHeaderBytes) return ReadCoreHeader(in);
    if (size < kInfoHeaderBytes || size > kMaxHeaderBytes) throw EInvalidGraphic();
    return ReadInfoHeader(in, size);
}

bool CompressionFits(const BmpHeader& h) {
    switch (h.compression) {
    case kBiRgb: return true;
    // Run-length data always fills the rows bottom up.
    case kBiRle8: return h.bit_count == 8 && h.height > 0;
    case kBiRle4: return h.bit_count == 4 && h.height > 0;
    case kBiBitfields: return h.bit_count == 16 || h.bit_count == 32;
    default: return false;
    }
}

// Each bit-field mask is one unbroken run of bits inside the pixel, or 0 (that
// channel reads as 0), and no two masks share a bit.
bool MasksFit(const BmpHeader& h) {
    const std::uint64_t pixel_bits = (std::uint64_t{1} << h.bit_count) - 1;
    std::uint64_t taken = 0;
    for (const std::uint64_t mask : h.masks) {
        if ((mask & ~pixel_bits) != 0 || (mask & taken) != 0) return false;
        if (mask != 0 && !std::has_single_bit((mask >> std::countr_zero(mask)) + 1)) return false;
        taken |= mask;
    }
    return true;
}

// Whether the header describes a picture that this reader can hold.
bool Readable(const BmpHeader& h) {
    constexpr std::array<std::uint16_t, 6> kBitCounts{1, 4, 8, 16, 24, 32};
    return h.planes == 1 && std::find(kBitCounts.begin(), kBitCounts.end(), h.bit_count) != kBitCounts.end() &&
           CompressionFits(h) && h.width > 0 && h.height != 0 &&
           h.height != std::numeric_limits<std::int32_t>::min();
}

std::uint64_t TableEntries(const BmpHeader& h) {
    if (h.colors_used != 0) return h.colors_used;
    return h.bit_count <= 8 ? std::uint64_t{1} << h.bit_count : 0;
}

// How much of the colour table the file stores, and where its pixels start.
struct DataLayout {
    std::uint64_t stored_entries = 0;
    std::uint64_t pixel_offset = 0;
};

// The file header's pixel offset is believed when it lies inside the file and
// at or after the table's end. A table whose length the header does not give
// (a core header, or colours-used 0) then holds only the entries that fit
// before that offset. An offset at the very end of the file is believed only
// where the file ends before the table that would otherwise be read: a file
// cut at its pixels then keeps its short table, and its rows stay black. Any
// other offset is ignored: the pixels follow the table.
DataLayout LayOutData(const BmpHeader& h, std::uint64_t table_start, std::uint64_t stated_offset,
                      std::uint64_t file_size) {
    const std::uint64_t entry_bytes = h.kind == HeaderKind::Core ? 3 : 4;
    const std::uint64_t entries = TableEntries(h);
    if (entries * entry_bytes > kMaxTableBytes) throw EInvalidGraphic();
    const bool counted = h.kind == HeaderKind::Info && h.colors_used != 0;
    const std::uint64_t table_end = table_start + entries * entry_bytes;
    const bool inside = stated_offset < file_size || (stated_offset == file_size && table_end > file_size);
    if (inside && stated_offset >= (counted ? table_end : table_start)) {
        const std::uint64_t fit = counted ? entries : std::min(entries, (stated_offset - table_start) / entry_bytes);
        return {fit, stated_offset};
    }
    return {entries, table_end};
}

// The table of `entries` entries, of which the file stores the first `stored`;
// the rest are black.
std::vector<RgbQuad> ReadColorTable(ByteReader& in, const BmpHeader& h, std::uint64_t stored) {
    const std::size_t entry_bytes = h.kind == HeaderKind::Core ? 3 : 4;
    const auto bytes = in.Take(static_cast<std::size_t>(stored * entry_bytes));
    // A deeper picture's table is only a hint for displays; it is not written back.
    if (h.bit_count > 8) return {};
    std::vector<RgbQuad> table(static_cast<std::size_t>(TableEntries(h)));
    for (std::size_t i = 0; i < stored; ++i) {
        const auto e = bytes.subspan(i * entry_bytes, entry_bytes);
        table[i] = {e[0], e[1], e[2], entry_bytes == 4 ? e[3] : std::uint8_t{0}};
    }
    return table;
}

BmpHead ReadHead(std::span<const std::uint8_t> bytes, std::uint64_t file_size) {
    ByteReader in(bytes);
    ByteReader file_header(in.Take(kFileHeaderBytes));
    if (file_header.U8() != 'B' || file_header.U8() != 'M') throw EInvalidGraphic();
    file_header.Skip(8);  // file size and reserved fields
    const std::uint32_t stated_offset = file_header.U32();
    BmpHead head;
    BmpHeader& h = head.header;
    h = ReadPictureHeader(in);
    if (!Readable(h)) throw EInvalidGraphic();
    if (h.compression != kBiBitfields) {
        h.masks = {};
    } else {
        if (h.size < kHeaderWithMasksBytes) {
            for (auto& mask : h.masks) mask = in.U32();
        }
        if (!MasksFit(h)) throw EInvalidGraphic();
    }
    const DataLayout layout = LayOutData(h, in.Position(), stated_offset, file_size);
    head.palette = ReadColorTable(in, h, layout.stored_entries);
    head.pixel_offset = layout.pixel_offset;
    return head;
}

bool RunLength(const BmpHeader& h) { return h.compression == kBiRle8 || h.compression == kBiRle4; }

// The picture with a zeroed buffer of its full size, once that size is known to be sane.
Dib NewDib(const BmpHeader& h, std::vector<RgbQuad> palette, const PixelMemory& memory) {
    Dib dib;
    dib.width = h.width;
    dib.height = h.height;
    dib.bit_count = h.bit_count;
    dib.compression = RunLength(h) ? kBiRgb : h.compression;
    dib.masks = h.masks;
    dib.palette = std::move(palette);
    dib.x_pels_per_meter = h.x_pels_per_meter;
    dib.y_pels_per_meter = h.y_pels_per_meter;
    dib.header = h.kind;
    const std::uint64_t stride = RowStride(static_cast<std::uint64_t>(h.width), h.bit_count);
    if (dib.AbsHeight() > kMaxPixelBytes / stride) memory.refuse();
    dib.pixels = PixelBuffer(static_cast<std::size_t>(stride * dib.AbsHeight()), memory);
    return dib;
}

void DecodeRleFrom(ByteSource& source, const BmpHead& head, Dib& dib) {
    // Without a stated size the data runs to its end-of-picture code or the
    // end of the file: a noisy picture's runs can take more bytes than its rows.
    const std::uint64_t image_size = head.header.image_size;
    std::uint64_t left = image_size != 0 ? image_size : std::numeric_limits<std::uint64_t>::max();
    std::uint64_t offset = head.pixel_offset;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(left, kRleChunkBytes)));
    RleDecoder decoder(dib);
    while (left > 0 && !decoder.Done()) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
        const std::size_t got = source.ReadAt(offset, std::span(chunk).first(want));
        decoder.Feed(std::span(chunk).first(got));
        if (got < want) break;
        offset += got;
        left -= got;
    }
}

// Whether any whole 32-bit pixel of `bytes` has one of the `spare` bits set.
bool AnySpareBits(std::span<const std::uint8_t> bytes, std::uint32_t spare) {
    // Eight pixels a step, ORed byte by byte in their stored order into four
    // independent words, which the compiler turns into wide ORs.
    std::array<std::uint64_t, 4> words{};
    std::size_t i = 0;
    for (; i + sizeof words <= bytes.size(); i += sizeof words) {
        for (std::size_t k = 0; k < words.size(); ++k) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + i + k * sizeof word, sizeof word);
            words[k] |= word;
        }
    }
    const std::uint64_t all = words[0] | words[1] | words[2] | words[3];
    std::array<std::uint8_t, 8> lanes{};
    std::memcpy(lanes.data(), &all, sizeof all);
    for (; i + 4 <= bytes.size(); i += 4) {
        for (std::size_t k = 0; k < 4; ++k) lanes[k] |= bytes[i + k];
    }
    std::uint32_t pixel = 0;
    for (std::size_t k = 0; k < 4; ++k) pixel |= std::uint32_t(lanes[k] | lanes[k + 4]) << (8 * k);
    return (pixel & spare) != 0;
}

// Reads the rows straight into the picture. A picture with spare bits is read
// in pieces, each looked at for them while it is still in the cache, until
// one is found: no second pass over a large picture.
void ReadRowsFrom(ByteSource& source, std::uint64_t offset, Dib& dib) {
    const std::uint32_t spare = SpareBits(dib);
    std::span<std::uint8_t> rest = dib.pixels.bytes();
    while (spare != 0 && !dib.spare_bits_set && !rest.empty()) {
        const auto piece = rest.first(std::min(rest.size(), kScanChunkBytes));
        const std::size_t got = source.ReadAt(offset, piece);
        // A pixel that the file cuts short keeps the bytes it holds, zeros after.
        dib.spare_bits_set = AnySpareBits(piece.first(std::min(piece.size(), (got + 3) / 4 * 4)), spare);
        if (got < piece.size()) return;
        offset += got;
        rest = rest.subspan(got);
    }
    source.ReadAt(offset, rest);
}

Dib ReadFrom(ByteSource& source, std::span<const std::uint8_t> head_bytes, const PixelMemory& memory) {
    if (head_bytes.empty()) return Dib{};
    BmpHead head = ReadHead(head_bytes, source.Size());
    Dib dib = NewDib(head.header, std::move(head.palette), memory);
    if (RunLength(head.header)) {
        DecodeRleFrom(source, head, dib);
    } else {
        ReadRowsFrom(source, head.pixel_offset, dib);
    }
    return dib;
}

}  // namespace

Dib ReadBmp(ByteSource& source, const PixelMemory& memory) {
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(kMaxHeadBytes, source.Size())));
    head.resize(source.ReadAt(0, head));
    return ReadFrom(source, head, memory);
}

Dib ReadBmp(std::span<const std::uint8_t> bytes) {
    MemorySource source(bytes);
    return ReadFrom(source, bytes, HeapMemory());
}

}  // namespace pinchart
