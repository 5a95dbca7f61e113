// Pictures decoded in Node, apart from any browser, for the page's cases:
// a BMP of 24 or 32 bits (as the program writes its charts) and a PNG of
// 8-bit RGB or RGBA, each as { width, height, rgba } with rows top down.
'use strict';
const zlib = require('zlib');

function readBmp(bytes) {
    if (bytes.toString('latin1', 0, 2) !== 'BM') throw new Error('not a BMP');
    const offset = bytes.readUInt32LE(10);
    const width = bytes.readInt32LE(18);
    const rawHeight = bytes.readInt32LE(22);
    const bits = bytes.readUInt16LE(28);
    if (bits !== 24 && bits !== 32) throw new Error(`a BMP of ${bits} bits`);
    const height = Math.abs(rawHeight);
    const stride = Math.ceil((width * bits) / 32) * 4;
    const rgba = Buffer.alloc(width * height * 4);
    for (let y = 0; y < height; ++y) {
        const row = offset + (rawHeight > 0 ? height - 1 - y : y) * stride;
        for (let x = 0; x < width; ++x) {
            const at = row + (x * bits) / 8;
            rgba.set([bytes[at + 2], bytes[at + 1], bytes[at], 255], (y * width + x) * 4);
        }
    }
    return { width, height, rgba };
}

function paeth(a, b, c) {
    const p = a + b - c;
    const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

function readPng(bytes) {
    if (bytes.toString('latin1', 1, 4) !== 'PNG') throw new Error('not a PNG');
    let width, height, depth, type, interlace;
    const data = [];
    for (let at = 8; at < bytes.length;) {
        const length = bytes.readUInt32BE(at);
        const kind = bytes.toString('latin1', at + 4, at + 8);
        const body = bytes.subarray(at + 8, at + 8 + length);
        if (kind === 'IHDR') {
            [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
            [depth, type, interlace] = [body[8], body[9], body[12]];
        } else if (kind === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    if (depth !== 8 || (type !== 2 && type !== 6) || interlace !== 0) {
        throw new Error(`a PNG of depth ${depth}, type ${type}, interlace ${interlace}`);
    }
    const channels = type === 6 ? 4 : 3;
    const stride = width * channels;
    const raw = zlib.inflateSync(Buffer.concat(data));
    const rgba = Buffer.alloc(width * height * 4);
    let previous = Buffer.alloc(stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? line[i - channels] : 0;
            const b = previous[i];
            const c = i >= channels ? previous[i - channels] : 0;
            const add = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
            line[i] = (line[i] + add) & 0xff;
        }
        for (let x = 0; x < width; ++x) {
            const at = (y * width + x) * 4;
            rgba.set(line.subarray(x * channels, x * channels + 3), at);
            rgba[at + 3] = channels === 4 ? line[x * channels + 3] : 255;
        }
        previous = line;
    }
    return { width, height, rgba };
}

// The colour at (x, y) as #rrggbb.
function colourAt(picture, x, y) {
    const at = (y * picture.width + x) * 4;
    return '#' + [0, 1, 2].map((i) => picture.rgba[at + i].toString(16).padStart(2, '0')).join('');
}

// An 8-bit RGB PNG of `width` x `height` in one colour ([r, g, b]), as a photo stands in.
function writePng(width, height, [r, g, b]) {
    const crcTable = Array.from({ length: 256 }, (_, n) => {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        return c >>> 0;
    });
    const crc = (bytes) => {
        let c = 0xffffffff;
        for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (kind, body) => {
        const out = Buffer.alloc(12 + body.length);
        out.writeUInt32BE(body.length, 0);
        out.write(kind, 4, 'latin1');
        body.copy(out, 8);
        out.writeUInt32BE(crc(out.subarray(4, 8 + body.length)), 8 + body.length);
        return out;
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header.set([8, 2, 0, 0, 0], 8);
    const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3).map((_, i) => [r, g, b][i % 3])]);
    const data = zlib.deflateSync(Buffer.concat(Array(height).fill(row)));
    return Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), chunk('IHDR', header), chunk('IDAT', data),
                          chunk('IEND', Buffer.alloc(0))]);
}

module.exports = { readBmp, readPng, writePng, colourAt };
