// What the aligner's page cases share: a photo made from the sample, the
// stage's mapping from the layout to the screen, choosing "Use this picture"
// and saving the base through its link, and comparing two bases.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const url = require('url');
const driver = require('./page_driver.js');

const transforms = import(url.pathToFileURL(path.join(__dirname, '../../web/src/align/transform.js')).href);

const kLayout = { width: 1700, height: 520 };
const kPins = { 1: [227, 217], 66: [1485, 203], 80: [1485, 292], 27: [264, 288] };
// Where the sample lies in the photo: the layout's plane to the photo's.
const kPhoto = { width: 2400, height: 1500, scale: 1.3, turn: (8 * Math.PI) / 180, dx: 300, dy: 400 };

// The photo, drawn by the browser from the sample's bytes through `m`, as a
// PNG; or, `sideways`, as a phone saves a photo taken upright: a JPEG of the
// picture turned a quarter left, whose Exif orientation (6) says to turn it
// back a quarter right to show it.
async function makePhoto(page, sample, m, { sideways = false } = {}) {
    const base64 = await page.evaluate(async (sampleBase64, m, width, height, sideways) => {
        const bytes = Uint8Array.from(atob(sampleBase64), (c) => c.charCodeAt(0));
        const picture = await createImageBitmap(new Blob([bytes]));
        const canvas = document.createElement('canvas');
        [canvas.width, canvas.height] = sideways ? [height, width] : [width, height];
        const ctx = canvas.getContext('2d');
        ctx.fillStyle = '#6b6a4f';
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        if (sideways) ctx.setTransform(0, -1, 1, 0, 0, width);  // (x, y) shown is (y, width - x) stored
        ctx.transform(m.a, m.b, m.c, m.d, m.e, m.f);
        ctx.drawImage(picture, 0, 0);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, sideways ? 'image/jpeg' : 'image/png', 0.95));
        let out = new Uint8Array(await blob.arrayBuffer());
        if (sideways) {
            // An APP1 segment after the start of image: Exif, a big-endian TIFF
            // header and one entry, Orientation (0x0112), a SHORT of 6.
            const exif = [0xff, 0xe1, 0x00, 0x22, 0x45, 0x78, 0x69, 0x66, 0, 0, 0x4d, 0x4d, 0x00, 0x2a, 0, 0, 0, 8,
                          0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0];
            out = Uint8Array.from([...out.subarray(0, 2), ...exif, ...out.subarray(2)]);
        }
        let text = '';
        for (const b of out) text += String.fromCharCode(b);
        return btoa(text);
    }, sample.toString('base64'), m, kPhoto.width, kPhoto.height, sideways);
    return Buffer.from(base64, 'base64');
}

// The 24-bit BMP's pixels as rows of [b, g, r] bytes, top row first.
function pixelsOf(bmp) {
    const width = bmp.readInt32LE(18), height = bmp.readInt32LE(22), offset = bmp.readUInt32LE(10);
    assert.strictEqual(bmp.readUInt16LE(28), 24);
    const row = (width * 3 + 3) & ~3;
    return { width, height, at: (x, y, c) => bmp[offset + (height - 1 - y) * row + x * 3 + c] };
}

// The mean difference of two pictures' bytes over the part of `a` that, moved
// by [dx, dy], lies inside both, leaving out `margin` pixels at each edge.
function meanDifference(a, b, [dx, dy] = [0, 0], margin = 8) {
    const pa = pixelsOf(a), pb = pixelsOf(b);
    let sum = 0, count = 0;
    for (let y = margin; y < pa.height - margin - Math.abs(dy); ++y) {
        for (let x = margin; x < pa.width - margin - Math.abs(dx); ++x) {
            const ax = dx < 0 ? x - dx : x, ay = dy < 0 ? y - dy : y;
            for (let c = 0; c < 3; ++c) sum += Math.abs(pa.at(ax, ay, c) - pb.at(ax + dx, ay + dy, c));
            count += 3;
        }
    }
    return sum / count;
}

// Chooses `file` and waits for the aligner; resolves to an async function
// that gives the screen point of a layout point, with the view that the
// aligner first shows (the whole layout, centred in the stage), wherever the
// page has scrolled it to.
async function openAligner(page, file) {
    await (await page.$('#picture')).uploadFile(file);
    const canvas = await page.waitForSelector('.aligner canvas');
    await canvas.evaluate((c) => c.scrollIntoView({ block: 'center' }));
    return async ([lx, ly]) => {
        const box = await canvas.evaluate((c) => {
            const r = c.getBoundingClientRect();
            return { left: r.left, top: r.top, width: c.clientWidth, height: c.clientHeight };
        });
        const scale = Math.min(box.width / kLayout.width, box.height / kLayout.height) * 0.96;
        return [box.left + (box.width - scale * kLayout.width) / 2 + scale * lx,
                box.top + (box.height - scale * kLayout.height) / 2 + scale * ly];
    };
}

const statusOf = (page) => page.$eval('.aligner-status', (e) => e.textContent);

let downloads = 0;

// Does `press` (by default a click on "Use this picture") and waits for the
// charts; resolves to the base saved through its link, as a user saves it,
// with the page's charts' names, sizes and digests.
async function useIt(t, page, press = () => page.click('.aligner-use')) {
    await page.$$eval('a[download]', (links) => links.forEach((link) => link.classList.add('old')));
    await press();
    await page.waitForFunction(() => document.querySelectorAll('a[download]:not(.old)').length === 3 ||
                                     !document.getElementById('failure').hidden);
    // page-ui merge hook: saved through the page driver's own downloads
    // folder, which the other cases' saves read too.
    const folder = path.join(t.scratch, 'align', `download-${++downloads}`);
    fs.mkdirSync(folder, { recursive: true });
    const saved = path.join(folder, 'Tarvelin.bmp');
    fs.writeFileSync(saved, await driver.save(page, 'Tarvelin.bmp'));
    const charts = await page.evaluate(async () => {
        const shown = [];
        for (const link of document.querySelectorAll('a[download]')) {
            if (link.download === 'Tarvelin.bmp') continue;
            const bytes = await (await fetch(link.href)).arrayBuffer();
            const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
            shown.push({ name: link.download, size: bytes.byteLength,
                         sha256: [...digest].map((b) => b.toString(16).padStart(2, '0')).join('') });
        }
        return shown;
    });
    return { saved, base: fs.readFileSync(saved), charts };
}

module.exports = { transforms, kLayout, kPins, kPhoto, makePhoto, pixelsOf, meanDifference, openAligner, statusOf,
                   useIt };
