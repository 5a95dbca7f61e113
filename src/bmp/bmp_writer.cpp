// Writes BMP files: a small head built in memory, then the pixel rows straight
// from the picture's buffer.

#include "bmp/bmp_writer.h"

#include <limits>
#include <span>

#include "bmp/bmp_format.h"
#include "base/errors.h"

namespace pinchart {

namespace {

// Low byte first, whatever the host's byte order; bits above the low 16 are dropped.
void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutI32(std::vector<std::uint8_t>& out, std::int32_t v) { PutU32(out, static_cast<std::uint32_t>(v)); }

// A core header holds only unsigned 16-bit sizes and no compression.
bool WritesCoreHeader(const Dib& dib) {
    // A picture that fails any of these tests gets an information header instead, even if it was
    // read with a core one: a width of 65536 would wrap to 0 in 16 bits.
    return dib.header == HeaderKind::Core && dib.width <= 0xFFFF && dib.height > 0 &&
           dib.height <= 0xFFFF && dib.compression == kBiRgb;
}

bool WritesMasks(const Dib& dib) { return dib.bit_count > 8 && dib.compression == kBiBitfields; }

// The stored rows, refused when the buffer does not hold them all.
std::span<const std::uint8_t> PixelRows(const Dib& dib) {
    // The head's sizes come from PixelBytes() and from this buffer, so the two must agree for the
    // file to match its header.
    if (dib.pixels.size() != dib.PixelBytes()) throw EWriteError();
    return dib.pixels.bytes();
}

void PutInfoHeader(std::vector<std::uint8_t>& out, const Dib& dib, std::uint32_t table_entries) {
    PutU32(out, kInfoHeaderBytes);
    PutI32(out, dib.width);
    PutI32(out, dib.height);
    PutU16(out, 1);
    PutU16(out, dib.bit_count);
    PutU32(out, dib.compression);
    // The cast loses nothing: EncodeHead has already refused any file whose total size exceeds 32
    // bits.
    PutU32(out, static_cast<std::uint32_t>(dib.PixelBytes()));
    PutI32(out, dib.x_pels_per_meter);
    PutI32(out, dib.y_pels_per_meter);
    PutU32(out, table_entries);
    PutU32(out, 0);  // colours important: all
}

void PutCoreHeader(std::vector<std::uint8_t>& out, const Dib& dib) {
    PutU32(out, kCoreHeaderBytes);
    PutU16(out, static_cast<std::uint32_t>(dib.width));
    PutU16(out, static_cast<std::uint32_t>(dib.height));
    PutU16(out, 1);
    PutU16(out, dib.bit_count);
}

// Everything before the pixel rows of a picture that has pixels.
std::vector<std::uint8_t> EncodeHead(const Dib& dib) {
    const bool core = WritesCoreHeader(dib);
    const bool masks = WritesMasks(dib);
    // Deeper pictures store no colour table, so their entry count is written as 0.
    const std::uint64_t entries = dib.bit_count <= 8 ? dib.palette.size() : 0;
    const std::uint64_t entry_bytes = core ? 3 : 4;
    // Must equal the bytes pushed below, since the rows follow directly. With 256 colours, an
    // information header gives 14 + 40 + 1024 = 1078 and a core header 14 + 12 + 768 = 794.
    const std::uint64_t offset = kFileHeaderBytes + (core ? kCoreHeaderBytes : kInfoHeaderBytes) +
                                 (masks ? kMaskBytes : 0) + entries * entry_bytes;
    // Summed in 64 bits, so an oversized total is caught by the check below and does not wrap.
    const std::uint64_t file_size = offset + PixelRows(dib).size();
    if (file_size > std::numeric_limits<std::uint32_t>::max()) throw EWriteError();

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(offset));
    out.push_back('B');
    out.push_back('M');
    PutU32(out, static_cast<std::uint32_t>(file_size));
    PutU32(out, 0);  // two reserved 16-bit fields
    PutU32(out, static_cast<std::uint32_t>(offset));
    if (core) {
        PutCoreHeader(out, dib);
    } else {
        PutInfoHeader(out, dib, static_cast<std::uint32_t>(entries));
    }
    // The masks follow the 40-byte header, where ReadHead looks for them when the header is too
    // short to contain them.
    if (masks) {
        for (const std::uint32_t mask : dib.masks) PutU32(out, mask);
    }
    for (std::size_t i = 0; i < entries; ++i) {
        const RgbQuad& c = dib.palette[i];
        out.insert(out.end(), {c.blue, c.green, c.red});
        // Information-header entries take four bytes, the last written as 0; core entries stop at
        // three.
        if (!core) out.push_back(0);
    }
    return out;
}

}  // namespace

// An empty picture writes nothing, and ReadBmp turns empty input back into an empty Dib.
// EncodeHead makes its size checks before the first Write, so a refused picture leaves the sink
// untouched.
void WriteBmp(const Dib& dib, ByteSink& sink) {
    if (dib.Empty()) return;
    sink.Write(EncodeHead(dib));
    sink.Write(PixelRows(dib));
}

// Gives the same bytes as WriteBmp, but copies the rows, so they are held in memory twice.
std::vector<std::uint8_t> EncodeBmp(const Dib& dib) {
    if (dib.Empty()) return {};
    std::vector<std::uint8_t> out = EncodeHead(dib);
    const auto rows = PixelRows(dib);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

}  // namespace pinchart
