// Writes a picture as a Windows BMP file of 24 bits per pixel: the 40-byte
// BITMAPINFOHEADER, no colour table, rows bottom-up, each padded to 4 bytes.
// Pure, so that node can test it without a browser.

const kHeaderSize = 14 + 40;
const kPixelsPerMetre = 3780;  // 96 pixels per inch

// `rgba` holds width x height pixels, top row first, 4 bytes each (as a
// canvas's ImageData does); alpha is dropped. Returns the file's bytes.
export function bmp24(width, height, rgba) {
    if (!Number.isInteger(width) || !Number.isInteger(height) || width < 1 || height < 1) {
        throw new RangeError(`a BMP picture of ${width} x ${height} pixels cannot be written`);
    }
    if (rgba.length !== width * height * 4) {
        throw new RangeError(`${rgba.length} bytes are not ${width} x ${height} pixels of 4 bytes`);
    }
    const rowSize = (width * 3 + 3) & ~3;
    const imageSize = rowSize * height;
    const buffer = new ArrayBuffer(kHeaderSize + imageSize);
    const view = new DataView(buffer);
    view.setUint8(0, 0x42);  // 'B'
    view.setUint8(1, 0x4d);  // 'M'
    view.setUint32(2, kHeaderSize + imageSize, true);
    view.setUint32(10, kHeaderSize, true);
    view.setUint32(14, 40, true);
    view.setInt32(18, width, true);
    view.setInt32(22, height, true);  // positive: bottom-up
    view.setUint16(26, 1, true);      // planes
    view.setUint16(28, 24, true);     // bits per pixel
    view.setUint32(30, 0, true);      // no compression
    view.setUint32(34, imageSize, true);
    view.setInt32(38, kPixelsPerMetre, true);
    view.setInt32(42, kPixelsPerMetre, true);
    // Colours used and important stay 0: no colour table.
    const out = new Uint8Array(buffer);
    for (let y = 0; y < height; ++y) {
        let at = kHeaderSize + (height - 1 - y) * rowSize;
        let from = y * width * 4;
        for (let x = 0; x < width; ++x, from += 4) {
            out[at++] = rgba[from + 2];
            out[at++] = rgba[from + 1];
            out[at++] = rgba[from];
        }
    }
    return buffer;
}
