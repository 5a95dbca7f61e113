// A photo lined up in the page, as a user does it: a PNG of the sample turned,
// scaled and moved is chosen, three pins are marked with the mouse, and the
// base saved through its link gives the Linux program the page's own charts;
// the keys alone move the photo; Reset and Cancel undo what they should.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const url = require('url');
const driver = require('../page_driver.js');

const kLayout = { width: 1700, height: 520 };
const kPins = { 1: [227, 217], 66: [1485, 203], 80: [1485, 292], 27: [264, 288] };
// Where the sample lies in the photo: the layout's plane to the photo's.
const kPhoto = { width: 2400, height: 1500, scale: 1.3, turn: (8 * Math.PI) / 180, dx: 300, dy: 400 };

// The photo, drawn by the browser from the sample's bytes, as a PNG.
async function makePhoto(page, sample, m) {
    const png = await page.evaluate(async (base64, m, width, height) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const picture = await createImageBitmap(new Blob([bytes]));
        const canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        const ctx = canvas.getContext('2d');
        ctx.fillStyle = '#6b6a4f';
        ctx.fillRect(0, 0, width, height);
        ctx.setTransform(m.a, m.b, m.c, m.d, m.e, m.f);
        ctx.drawImage(picture, 0, 0);
        const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
        const out = new Uint8Array(await blob.arrayBuffer());
        let text = '';
        for (const b of out) text += String.fromCharCode(b);
        return btoa(text);
    }, sample.toString('base64'), m, kPhoto.width, kPhoto.height);
    return Buffer.from(png, 'base64');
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

module.exports = async function run(t) {
    const { apply, around, fitInside, solveSimilarity } =
        await import(url.pathToFileURL(path.join(__dirname, '../../../web/src/align/transform.js')).href);
    const sample = fs.readFileSync(t.sample);
    const { page } = await driver.open(t.browser, driver.fileAddress(t.pageFolder));
    // Wide enough that a CSS pixel is about a pixel of the layout, as the user would zoom in.
    await page.setViewport({ width: 1900, height: 1000 });
    const toPhoto = around([0, 0], kPhoto);
    const photo = t.scratchFile('align/photo.png', await makePhoto(page, sample, toPhoto));
    let downloads = 0;

    async function openAligner(file = photo) {
        await (await page.$('#picture')).uploadFile(file);
        await page.waitForSelector('.aligner canvas');
        // The view shows the whole layout in the stage, as the page first shows it.
        const box = await page.$eval('.aligner canvas', (c) => {
            const r = c.getBoundingClientRect();
            return { left: r.left, top: r.top, width: c.clientWidth, height: c.clientHeight };
        });
        const scale = Math.min(box.width / kLayout.width, box.height / kLayout.height) * 0.96;
        const x = box.left + (box.width - scale * kLayout.width) / 2;
        const y = box.top + (box.height - scale * kLayout.height) / 2;
        return ([lx, ly]) => page.mouse.click(x + scale * lx, y + scale * ly);
    }
    const status = () => page.$eval('.aligner-status', (e) => e.textContent);

    // Chooses "Use this picture" and waits for the charts; returns the base
    // saved through its link, with the page's charts' digests.
    async function useIt(press = () => page.click('.aligner-use')) {
        await page.$$eval('a[download]', (links) => links.forEach((link) => link.classList.add('old')));
        await press();
        await page.waitForFunction(() => document.querySelectorAll('a[download]:not(.old)').length === 3 ||
                                         !document.getElementById('failure').hidden);
        const folder = path.join(t.scratch, 'align', `download-${++downloads}`);
        fs.mkdirSync(folder, { recursive: true });
        await page.browserContext().setDownloadBehavior({ policy: 'allow', downloadPath: folder });
        await page.click('a[download="Tarvelin.bmp"]');
        const saved = path.join(folder, 'Tarvelin.bmp');
        for (let waited = 0; !fs.existsSync(saved); waited += 50) {
            assert.ok(waited < 10000, 'the base was not saved through its link');
            await new Promise((resolve) => setTimeout(resolve, 50));
        }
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

    // The base as the photo is first shown: fitted whole, not lined up.
    let fittedBase;
    await t.check('Three pins marked with the mouse line the photo up; the saved base gives the page\'s charts', async () => {
        const tap = await openAligner();
        // What the page shows the photo through until two pins are marked.
        let shownThrough = fitInside(kPhoto.width, kPhoto.height, kLayout.width, kLayout.height);
        const marks = [];
        for (const pin of [1, 66, 80]) {
            await tap(kPins[pin]);
            assert.match(await status(), new RegExp(`Now tap pin ${pin} on your photo`));
            const onPhoto = apply(toPhoto, kPins[pin]);
            await tap(apply(shownThrough, onPhoto));
            marks.push({ from: onPhoto, to: kPins[pin] });
            shownThrough = solveSimilarity(marks) ?? shownThrough;
        }
        assert.match(await status(), /Lined up on pins 1, 66, 80/);
        const { saved, base, charts } = await useIt();
        assert.strictEqual(base.length, 54 + 1700 * 3 * 520);
        assert.deepStrictEqual(charts, t.linuxRun(saved, 'align-marked').charts);
        assert.strictEqual(await page.$('.aligner'), null, 'the aligner stays open');
        // Lined up, the base is the sample again but for resampling: no
        // other place near it fits the sample as well.
        const difference = meanDifference(base, sample);
        assert.ok(difference < 1.5, `the lined-up base differs from the sample by ${difference.toFixed(2)} a byte`);
        for (let dy = -2; dy <= 2; ++dy) {
            for (let dx = -2; dx <= 2; ++dx) {
                if (dx === 0 && dy === 0) continue;
                const moved = meanDifference(base, sample, [dx, dy]);
                assert.ok(moved > difference, `moved by (${dx}, ${dy}) it fits better: ${moved} < ${difference}`);
            }
        }
    });

    await t.check('Keys alone reach the photo, move, turn and scale it, and use it', async () => {
        await openAligner();
        // From the heading that the aligner brings into focus, as a keyboard user goes.
        const tabTo = async (selector) => {
            for (let i = 0; i < 12; ++i) {
                await page.keyboard.press('Tab');
                if (await page.evaluate((s) => document.activeElement.matches(s), selector)) return;
            }
            assert.fail(`Tab never reaches ${selector}`);
        };
        await tabTo('.aligner-use');
        fittedBase = (await useIt(() => page.keyboard.press('Enter'))).base;

        await openAligner();
        await tabTo('.aligner canvas');
        await page.keyboard.down('Shift');
        for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
        await page.keyboard.up('Shift');
        for (let i = 0; i < 2; ++i) await page.keyboard.press('ArrowDown');
        assert.match(await status(), /Moved/);
        await tabTo('.aligner-use');
        const moved = (await useIt(() => page.keyboard.press('Enter'))).base;
        const unmoved = meanDifference(fittedBase, moved);
        const shifted = meanDifference(fittedBase, moved, [30, 2]);
        assert.ok(shifted < 0.05 && unmoved > 1, `moved by (30, 2): ${shifted.toFixed(3)}, unmoved ${unmoved.toFixed(2)}`);

        await openAligner();
        await tabTo('.aligner canvas');
        for (const key of [']', ']', '+', '+']) await page.keyboard.press(key);
        await tabTo('.aligner-use');
        const turned = (await useIt(() => page.keyboard.press('Enter'))).base;
        assert.ok(meanDifference(fittedBase, turned) > 0.2, 'turning and scaling left the base as it was');
    });

    await t.check('Reset undoes the marks; Cancel leaves the page as it was', async () => {
        const tap = await openAligner();
        await tap(kPins[1]);
        await tap([500, 100]);
        await tap(kPins[80]);
        await tap([900, 300]);
        assert.match(await status(), /Lined up on pins 1, 80/);
        await page.click('.aligner-reset');
        assert.match(await status(), /^Tap a ring/);
        const { base } = await useIt();
        assert.ok(base.equals(fittedBase), 'after Reset the base is not the fitted photo');

        const before = await page.evaluate(() => [document.querySelector('main').innerHTML,
                                                  document.getElementById('status').textContent]);
        await openAligner();
        await page.click('.aligner-cancel');
        const after = await page.evaluate(() => [document.querySelector('main').innerHTML,
                                                 document.getElementById('status').textContent]);
        assert.strictEqual(await page.$('.aligner'), null);
        assert.deepStrictEqual(after, before);
    });

    await t.check('A photo the browser cannot open gets a line, and no aligner', async () => {
        const broken = t.scratchFile('align/broken.png',
                                     Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.alloc(200, 7)]));
        await (await page.$('#picture')).uploadFile(broken);
        await page.waitForFunction(() => !document.getElementById('failure').hidden);
        const line = await page.$eval('#failure', (e) => e.textContent);
        assert.match(line, /^“broken\.png” cannot be opened as a picture in this browser \(\w+\)/);
        assert.strictEqual(await page.$('.aligner'), null);
        assert.strictEqual(await page.$$eval('a[download]', (links) => links.length), 0);
    });
    await page.close();
};
