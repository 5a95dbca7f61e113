// Base pictures of every kind that the reader takes, built byte by byte: the
// header kinds, depths, colour tables, run lengths, bit fields and row orders.
'use strict';

const kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;
const kWidth = 1536, kHeight = 400;  // room for every pin, its labels and the caption

function Table(n) {
    const table = [];
    for (let i = 0; i < n; ++i) table.push([(i * 37) & 255, (i * 91 + 40) & 255, (i * 53 + 90) & 255]);
    return table;
}

// The stored value of each pixel: broad diagonal bands, so that the drawing
// lands on several grounds.
function Value(x, y, bits) {
    const band = ((x >> 6) + (y >> 5)) % 7;
    if (bits <= 8) return band % (1 << bits);
    return (band * 0x2345671) & (bits === 16 ? 0x7fff : 0xffffff);
}

function Rows(f) {
    if (f.compression === kRle8 || f.compression === kRle4) {
        const out = [];
        for (let y = 0; y < kHeight; ++y) {
            for (let x = 0; x < kWidth;) {
                const v = Value(x, y, f.bits);
                let n = 1;
                while (x + n < kWidth && n < 254 && Value(x + n, y, f.bits) === v) ++n;
                out.push(n, f.compression === kRle8 ? v : v * 0x11);
                x += n;
            }
            out.push(0, 0);
        }
        out.push(0, 1);
        return Buffer.from(out);
    }
    const stride = ((kWidth * f.bits + 31) >> 5) * 4;
    const rows = Buffer.alloc(stride * kHeight);
    for (let y = 0; y < kHeight; ++y) {
        for (let x = 0; x < kWidth; ++x) {
            const v = Value(x, y, f.bits), bit = x * f.bits, at = y * stride + (bit >> 3);
            if (f.bits < 8) rows[at] |= v << (8 - f.bits - (bit & 7));
            else for (let i = 0; i < f.bits / 8; ++i) rows[at + i] = (v >>> (8 * i)) & 255;
        }
    }
    return rows;
}

function Build(f) {
    const parts = [];
    const U16 = (v) => { const b = Buffer.alloc(2); b.writeUInt16LE(v); parts.push(b); };
    const U32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32LE(v >>> 0); parts.push(b); };
    const I32 = (v) => { const b = Buffer.alloc(4); b.writeInt32LE(v); parts.push(b); };
    const rows = Rows(f);
    const table = f.bits <= 8 ? Table(1 << f.bits) : [];
    const entry = f.core ? 3 : 4;
    const header = f.core ? 12 : 40 + (f.compression === kBitfields ? 12 : 0);
    const offset = 14 + header + table.length * entry;
    parts.push(Buffer.from('BM'));
    U32(offset + rows.length); U32(0); U32(offset);
    if (f.core) {
        U32(12); U16(kWidth); U16(kHeight); U16(1); U16(f.bits);
    } else {
        U32(40); I32(kWidth); I32(f.topDown ? -kHeight : kHeight); U16(1); U16(f.bits); U32(f.compression || kRgb);
        U32(rows.length); U32(3780); U32(3780); U32(0); U32(0);
        if (f.compression === kBitfields) f.masks.forEach(U32);
    }
    for (const [r, g, b] of table) parts.push(Buffer.from(f.core ? [b, g, r] : [b, g, r, 0]));
    parts.push(rows);
    return Buffer.concat(parts);
}

const kFormats = [
    { name: 'Core24', core: true, bits: 24 },
    { name: 'Core8', core: true, bits: 8 },
    { name: 'Table1', bits: 1 },
    { name: 'Table4', bits: 4 },
    { name: 'Table8', bits: 8 },
    { name: 'Rle8', bits: 8, compression: kRle8 },
    { name: 'Rle4', bits: 4, compression: kRle4 },
    { name: 'Plain16', bits: 16 },
    { name: 'Masks565', bits: 16, compression: kBitfields, masks: [0xf800, 0x07e0, 0x001f] },
    { name: 'TopDown24', bits: 24, topDown: true },
    { name: 'Plain32', bits: 32 },
    { name: 'Masks32', bits: 32, compression: kBitfields, masks: [0x000000ff, 0x0000ff00, 0x00ff0000] },
];

// A picture of `width` x `height` at `bits` with a 40-byte header and
// `pixelBytes` zero bytes of pixels, for a case to fill in or to leave short.
function plainBmp(width, height, bits, pixelBytes = 0) {
    const bytes = Buffer.alloc(54 + pixelBytes);
    bytes.write('BM');
    bytes.writeUInt32LE(bytes.length, 2);
    bytes.writeUInt32LE(54, 10);
    bytes.writeUInt32LE(40, 14);
    bytes.writeInt32LE(width, 18);
    bytes.writeInt32LE(height, 22);
    bytes.writeUInt16LE(1, 26);
    bytes.writeUInt16LE(bits, 28);
    bytes.writeUInt32LE(pixelBytes, 34);
    return bytes;
}

module.exports = { kFormats, Build, plainBmp };
