// The aligner on a phone, by touch alone: pins marked with a finger line the
// photo up, and a two-finger pinch scales and turns it about the fingers.
'use strict';
const assert = require('assert');
const fs = require('fs');
const driver = require('../page_driver.js');
const { transforms, kPins, kPhoto, makePhoto, pixelsOf, meanDifference, openAligner, statusOf, useIt } =
    require('../align_support.js');

// The mean difference between `moved` and `base` seen through `change` (a
// transform of the layout's plane): where `change` takes a point of `base`,
// `moved` should hold its colour. Only points well inside both count.
function differenceThrough(base, moved, inverse, apply) {
    const a = pixelsOf(base), b = pixelsOf(moved);
    let sum = 0, count = 0;
    for (let y = 10; y < b.height - 10; y += 2) {
        for (let x = 10; x < b.width - 10; x += 2) {
            const [sx, sy] = apply(inverse, [x + 0.5, y + 0.5]).map((v) => Math.floor(v));
            if (sx < 10 || sy < 10 || sx >= a.width - 10 || sy >= a.height - 10) continue;
            for (let c = 0; c < 3; ++c) sum += Math.abs(a.at(sx, sy, c) - b.at(x, y, c));
            count += 3;
        }
    }
    assert.ok(count > 100000, `only ${count / 3} pixels to compare`);
    return sum / count;
}

module.exports = async function run(t) {
    const { apply, around, compose, invert } = await transforms;
    const sample = fs.readFileSync(t.sample);
    const { page } = await driver.open(t.browser, driver.fileAddress(t.pageFolder));
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const photo = t.scratchFile('align-touch/photo.png', await makePhoto(page, sample, around([0, 0], kPhoto)));
    const toPhoto = around([0, 0], kPhoto);
    const touch = async (selector) => {
        const element = await page.$(selector);
        await element.evaluate((e) => e.scrollIntoView({ block: 'center' }));
        const box = await element.boundingBox();
        await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    };

    let fitted;
    await t.check('On a phone, two pins marked by finger line the photo up', async () => {
        fitted = (await useIt(t, page, async () => {
            await openAligner(page, photo);
            await touch('.aligner-use');
        })).base;
        const toScreen = await openAligner(page, photo);
        const tap = async (point) => page.touchscreen.tap(...await toScreen(point));
        // Shown whole on a phone, the photo is small. Once the first pin is
        // marked, the page moves the photo to put it on its ring, and the
        // second is tapped where the page then shows it.
        const s = Math.min(1700 / kPhoto.width, 520 / kPhoto.height);
        let shown = { a: s, b: 0, c: 0, d: s, e: (1700 - s * kPhoto.width) / 2, f: (520 - s * kPhoto.height) / 2 };
        for (const pin of [1, 80]) {
            await tap(kPins[pin]);
            const onPhoto = apply(toPhoto, kPins[pin]);
            await tap(apply(shown, onPhoto));
            const [x, y] = apply(shown, onPhoto);
            shown = compose(around([0, 0], { dx: kPins[pin][0] - x, dy: kPins[pin][1] - y }), shown);
        }
        assert.match(await statusOf(page), /Lined up on pins 1, 80/);
        const { base } = await useIt(t, page, () => touch('.aligner-use'));
        const lined = meanDifference(base, sample), unlined = meanDifference(fitted, sample);
        assert.ok(lined < unlined / 3, `lined up by finger ${lined.toFixed(2)}, not lined up ${unlined.toFixed(2)}`);
    });

    await t.check('A pinch in Move photo scales and turns the photo about the fingers', async () => {
        const toScreen = await openAligner(page, photo);
        await touch('.aligner-modes button:nth-child(2)');
        // Two fingers 40 px either side of the layout point (850, 260), drawn
        // apart to twice that and turned 10 degrees, in ten steps.
        const [cx, cy] = await toScreen([850, 260]);
        const [ox] = await toScreen([0, 0]);
        const [ux] = await toScreen([1, 0]);
        const scale = ux - ox;  // CSS px per layout px
        const fingers = (k) => {
            const r = 40 * (1 + k), turn = (10 * Math.PI / 180) * k;
            return [-1, 1].map((side) => ({ x: cx + side * r * Math.cos(turn), y: cy + side * r * Math.sin(turn) }));
        };
        const touches = [];
        for (const { x, y } of fingers(0)) touches.push(await page.touchscreen.touchStart(x, y));
        for (let step = 1; step <= 10; ++step) {
            const now = fingers(step / 10);
            for (const [i, finger] of touches.entries()) await finger.move(now[i].x, now[i].y);
        }
        for (const finger of touches) await finger.end();
        const { base } = await useIt(t, page, () => touch('.aligner-use'));
        const change = around([850, 260], { scale: 2, turn: (10 * Math.PI) / 180 });
        const through = differenceThrough(fitted, base, invert(change), apply);
        const notThrough = differenceThrough(fitted, base, { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 }, apply);
        assert.ok(scale > 0.15 && through < notThrough / 4,
                  `pinched: ${through.toFixed(2)} through the pinch, ${notThrough.toFixed(2)} without`);
    });
    await page.close();
};
