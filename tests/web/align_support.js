// What the aligner's page cases share: a photo made from the sample, the
// stage's mapping from the layout to the screen, choosing "Use this picture"
// and saving the base through its link, and comparing two bases.
'use strict';
const assert = require('assert');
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
// page has scrolled it to. Its `markPin(pin, layoutPoint)` marks a pin as a
// careful user does: it taps the pin's ring in the whole layout, zooms the
// view in, drags the point to the middle and taps it there, so that a browser
// that rounds a pointer's place to whole CSS pixels misses it by little; it
// resolves to the layout point that the page got.
async function openAligner(page, file) {
    await (await page.$('#picture')).uploadFile(file);
    const canvas = await page.waitForSelector('.aligner canvas');
    // Where the page got the last tap: a browser may round where it is asked to tap.
    await canvas.evaluate((c) => c.addEventListener('pointerup', (e) => { c.lastTap = [e.clientX, e.clientY]; }));
    // Once a smooth scroll that the page may have begun (to its charts) is over.
    await canvas.evaluate(async (c) => {
        let top = NaN;
        for (let i = 0; i < 40 && top !== c.getBoundingClientRect().top; ++i) {
            top = c.getBoundingClientRect().top;
            c.scrollIntoView({ block: 'center' });
            await new Promise((resolve) => setTimeout(resolve, 100));
        }
    });
    const box = () => canvas.evaluate((c) => {
        const r = c.getBoundingClientRect();
        return { left: r.left, top: r.top, width: c.clientWidth, height: c.clientHeight };
    });
    // The view as the aligner keeps it: CSS px = scale * layout px + [x, y], in the stage.
    const whole = ({ width, height }) => {
        const scale = Math.min(width / kLayout.width, height / kLayout.height) * 0.96;
        return { scale, x: (width - scale * kLayout.width) / 2, y: (height - scale * kLayout.height) / 2 };
    };
    // Null while the view shows the whole layout, which follows the stage's
    // size (a scroll bar that comes or goes changes it).
    let view = null;
    const toScreen = async ([lx, ly]) => {
        const b = await box();
        const { scale, x, y } = view ?? whole(b);
        return [b.left + x + scale * lx, b.top + y + scale * ly];
    };
    toScreen.markPin = async (pin, point) => {
        await page.click('.aligner-zoom button:nth-child(3)');  // Whole layout
        view = null;
        await page.mouse.click(...await toScreen(kPins[pin]));
        const b = await box();
        view = whole(b);
        assert.match(await statusOf(page), new RegExp(`^Now tap pin ${pin} on your photo`));
        for (let i = 0; i < 2; ++i) {
            await page.click('.aligner-zoom button:nth-child(2)');  // Zoom in, about the middle
            const [cx, cy] = [b.width / 2, b.height / 2];
            const scale = view.scale * 1.5;
            view = { scale, x: cx - (scale * (cx - view.x)) / view.scale, y: cy - (scale * (cy - view.y)) / view.scale };
        }
        // A drag by whole pixels, out and back so that it is never taken for a tap.
        const [px, py] = await toScreen(point);
        const [dx, dy] = [Math.round(b.left + b.width / 2 - px), Math.round(b.top + b.height / 2 - py)];
        const start = [Math.round(b.left + b.width / 2) + 0.25, Math.round(b.top + b.height / 2 - 40) + 0.25];
        await page.mouse.move(...start);
        await page.mouse.down();
        await page.mouse.move(start[0] + dx + 30, start[1] + dy + 30, { steps: 4 });
        await page.mouse.move(start[0] + dx, start[1] + dy, { steps: 2 });
        await page.mouse.up();
        view = { ...view, x: view.x + dx, y: view.y + dy };
        await page.mouse.click(...await toScreen(point));
        const [x, y] = await canvas.evaluate((c) => c.lastTap);
        const at = await box();
        return [(x - at.left - view.x) / view.scale, (y - at.top - view.y) / view.scale];
    };
    return toScreen;
}

const statusOf = (page) => page.$eval('.aligner-status', (e) => e.textContent);

let downloads = 0;

// Does `press` (by default a click on "Use this picture") and waits for the
// charts; resolves to the base saved through its link, as a user saves it
// (and its path), with the page's charts' names, sizes and digests. With
// `save` false, the base is read from its link instead: once Firefox has
// saved a file, its keys no longer press buttons.
async function useIt(t, page, press = () => page.click('.aligner-use'), { save = true } = {}) {
    await page.$$eval('a[download]', (links) => links.forEach((link) => link.classList.add('old')));
    await press();
    await page.waitForFunction(() => document.querySelectorAll('a[download]:not(.old)').length === 3 ||
                                     !document.getElementById('failure').hidden);
    const base = save ? await driver.save(page, 'Tarvelin.bmp')
        : Buffer.from(await page.$eval('a[download="Tarvelin.bmp"]', async (link) => {
            const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
            let text = '';
            for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
            return btoa(text);
        }), 'base64');
    const saved = t.scratchFile(path.join('align', `saved-${++downloads}`, 'Tarvelin.bmp'), base);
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
    return { saved, base, charts };
}

module.exports = { transforms, kLayout, kPins, kPhoto, makePhoto, pixelsOf, meanDifference, openAligner, statusOf,
                   useIt };
