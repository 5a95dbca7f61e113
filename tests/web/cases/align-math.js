// The aligner's pure parts, under node: the transform solved from marked
// pins and the BMP file it writes.
'use strict';
const assert = require('assert');
const path = require('path');
const url = require('url');

const source = (name) => url.pathToFileURL(path.join(__dirname, '../../../web/src/align', name)).href;

// Pins far apart on both rows, as a user would mark them: 1 and 27 (the
// large pins at the left), 66 and 80 (the right end of each row).
const kPins = { 1: [227, 217], 27: [264, 288], 66: [1485, 203], 80: [1485, 292] };

module.exports = async function run(t) {
    const { apply, around, compose, invert, solveSimilarity, worstMiss } = await import(source('transform.js'));
    const { bmp24 } = await import(source('bmp.js'));

    // Photos as a phone gives them: turned either way (past a half turn too),
    // much larger or smaller than the layout, placed anywhere.
    const kPhotos = [
        { scale: 2.37, turn: 0.14, dx: -310, dy: 905 },
        { scale: 0.08, turn: -1.2, dx: 40, dy: 12 },
        { scale: 9.5, turn: Math.PI - 0.01, dx: 16000, dy: -4000 },
        { scale: 1, turn: 0, dx: 0, dy: 0 },
    ];
    const photoOf = (p) => around([0, 0], p);  // layout -> photo
    const marked = (toPhoto, pins, jitter = () => [0, 0]) => pins.map((pin) => {
        const [x, y] = apply(toPhoto, kPins[pin]);
        const [jx, jy] = jitter(pin);
        return { from: [x + jx, y + jy], to: kPins[pin] };
    });
    const layoutPins = [];
    for (const [x0, y] of [[405, 203], [405, 292], [1160, 203]]) {
        for (let x = x0; x < x0 + 600; x += 25) layoutPins.push([x, y]);
    }
    // How far the solved photo-to-layout transform puts the photo's pins
    // from where the true one puts them, over pins of both rows and all blocks.
    const misfit = (solved, toPhoto) => worstMiss(solved, layoutPins.map((p) => ({ from: apply(toPhoto, p), to: p })));

    await t.check('Two marked pins give back the photo\'s scale, turn and place', async () => {
        for (const photo of kPhotos) {
            for (const pins of [[1, 80], [27, 66], [66, 1]]) {
                const solved = solveSimilarity(marked(photoOf(photo), pins));
                assert.ok(misfit(solved, photoOf(photo)) < 1e-6, `${JSON.stringify(photo)}, pins ${pins}`);
            }
        }
    });

    await t.check('Three or four marked pins, each missed by up to half a pixel, fit within a pixel everywhere', async () => {
        // Misses of half a pixel opposite ways at the two ends, on the photo's scale.
        for (const photo of kPhotos) {
            const toPhoto = photoOf(photo);
            const jitter = (pin) => [0, (pin === 66 ? 0.5 : pin === 1 ? -0.5 : 0.25) * photo.scale];
            for (const pins of [[1, 66, 80], [1, 27, 66, 80]]) {
                const solved = solveSimilarity(marked(toPhoto, pins, jitter));
                assert.ok(misfit(solved, toPhoto) < 1, `${JSON.stringify(photo)}, pins ${pins}: ` +
                          `${misfit(solved, toPhoto)} px`);
            }
            const exact = solveSimilarity(marked(toPhoto, [1, 27, 66, 80]));
            assert.ok(misfit(exact, toPhoto) < 1e-6, `${JSON.stringify(photo)} with exact marks`);
        }
    });

    await t.check('Too few or coinciding marks give no transform', async () => {
        const one = marked(photoOf(kPhotos[0]), [1]);
        assert.strictEqual(solveSimilarity([]), null);
        assert.strictEqual(solveSimilarity(one), null);
        assert.strictEqual(solveSimilarity([one[0], { from: one[0].from, to: kPins[80] }]), null, 'one photo point');
        assert.strictEqual(solveSimilarity([one[0], { from: [5, 5], to: one[0].to }]), null, 'one pin place');
    });

    await t.check('Compose, invert and a turn about a centre agree', async () => {
        const m = around([100, 50], { scale: 1.7, turn: 0.3, dx: 12, dy: -7 });
        const n = around([-40, 900], { scale: 0.2, turn: -2.5, dx: 3, dy: 4 });
        for (const p of [[0, 0], [1700, 520], [-33.5, 77]]) {
            const [x, y] = apply(compose(m, n), p);
            const [ex, ey] = apply(m, apply(n, p));
            assert.ok(Math.hypot(x - ex, y - ey) < 1e-9);
            const [bx, by] = apply(invert(m), apply(m, p));
            assert.ok(Math.hypot(bx - p[0], by - p[1]) < 1e-9);
        }
        assert.deepStrictEqual(apply(m, [100, 50]).map((v) => Math.round(v * 1e9) / 1e9), [112, 43]);
        // A positive turn is clockwise on the screen: a point right of the centre goes down.
        const [, y] = apply(around([0, 0], { turn: 0.1 }), [10, 0]);
        assert.ok(y > 0);
        assert.throws(() => invert({ a: 0, b: 0, c: 0, d: 0, e: 1, f: 1 }), RangeError);
    });

    await t.check('A BMP of 24 bits: its header, bottom-up rows, blue first, padded to 4 bytes', async () => {
        // 3 x 2: rows of 9 bytes padded to 12. Top row red, green, blue; bottom row white, black, grey.
        const rgba = Uint8Array.from([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                                      255, 255, 255, 255, 0, 0, 0, 0, 128, 128, 128, 9]);
        const bytes = Buffer.from(bmp24(3, 2, rgba));
        const header = Buffer.alloc(54);
        header.write('BM', 0, 'latin1');
        header.writeUInt32LE(54 + 24, 2);
        header.writeUInt32LE(54, 10);
        header.writeUInt32LE(40, 14);
        header.writeInt32LE(3, 18);
        header.writeInt32LE(2, 22);
        header.writeUInt16LE(1, 26);
        header.writeUInt16LE(24, 28);
        header.writeUInt32LE(24, 34);
        header.writeInt32LE(3780, 38);
        header.writeInt32LE(3780, 42);
        const rows = Buffer.from([255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0,
                                  0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0]);
        assert.deepStrictEqual(bytes, Buffer.concat([header, rows]));
        // The layout's own size: rows of 5100 bytes, no padding.
        assert.strictEqual(bmp24(1700, 520, new Uint8Array(1700 * 520 * 4)).byteLength, 54 + 5100 * 520);
        assert.strictEqual(bmp24(1, 1, new Uint8Array(4)).byteLength, 54 + 4);
        assert.throws(() => bmp24(3, 2, new Uint8Array(23)), RangeError);
        assert.throws(() => bmp24(0, 2, new Uint8Array(0)), RangeError);
    });
};
