// Draws the page's icons: a connector of two rows of pins on a blue tile, as
// icon-192.png and icon-512.png for the web app manifest and favicon.ico (a
// 32 px PNG inside), smoothed by sampling each pixel 4 x 4 times.
// node icons.js <page folder>
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const kTile = [29, 78, 137], kBody = [240, 240, 240], kPin = [200, 160, 40];

// The colour at (x, y), both from 0 to 1 over the icon.
function colourAt(x, y) {
    const inBox = (left, top, right, bottom, r) => {
        const dx = Math.max(left + r - x, 0, x - (right - r)), dy = Math.max(top + r - y, 0, y - (bottom - r));
        return dx * dx + dy * dy <= r * r;
    };
    if (!inBox(0, 0, 1, 1, 0.18)) return null;  // outside the rounded tile
    for (const row of [0.42, 0.6]) {
        for (let i = 0; i < 5; ++i) {
            const cx = 0.24 + i * 0.13, dx = x - cx, dy = y - row;
            if (dx * dx + dy * dy <= 0.045 * 0.045) return kPin;
        }
    }
    return inBox(0.12, 0.3, 0.88, 0.72, 0.06) ? kBody : kTile;
}

function crc32(bytes) {
    let c = ~0;
    for (const b of bytes) {
        c ^= b;
        for (let k = 0; k < 8; ++k) c = (c >>> 1) ^ (0xEDB88320 & -(c & 1));
    }
    return ~c >>> 0;
}

function chunk(type, data) {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length);
    head.write(type, 4, 'latin1');
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])));
    return Buffer.concat([head, data, crc]);
}

function png(size) {
    const rows = Buffer.alloc(size * (size * 4 + 1));
    for (let y = 0; y < size; ++y) {
        for (let x = 0; x < size; ++x) {
            const sum = [0, 0, 0, 0];
            for (let s = 0; s < 16; ++s) {
                const c = colourAt((x + (s % 4 + 0.5) / 4) / size, (y + (Math.floor(s / 4) + 0.5) / 4) / size);
                if (!c) continue;
                for (let k = 0; k < 3; ++k) sum[k] += c[k];
                sum[3] += 255;
            }
            const at = y * (size * 4 + 1) + 1 + x * 4, n = sum[3] / 255;
            for (let k = 0; k < 3; ++k) rows[at + k] = n ? Math.round(sum[k] / n) : 0;
            rows[at + 3] = Math.round(sum[3] / 16);
        }
    }
    const header = Buffer.alloc(13);
    header.writeUInt32BE(size, 0);
    header.writeUInt32BE(size, 4);
    header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA
    return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                          chunk('IDAT', zlib.deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

const folder = process.argv[2];
for (const size of [192, 512]) fs.writeFileSync(path.join(folder, `icon-${size}.png`), png(size));
const small = png(32);
const ico = Buffer.alloc(22);
ico.writeUInt16LE(1, 2);  // an icon
ico.writeUInt16LE(1, 4);  // of one image
ico.set([32, 32, 0, 0], 6);
ico.writeUInt16LE(1, 10);
ico.writeUInt16LE(32, 12);
ico.writeUInt32LE(small.length, 14);
ico.writeUInt32LE(22, 18);
fs.writeFileSync(path.join(folder, 'favicon.ico'), Buffer.concat([ico, small]));
