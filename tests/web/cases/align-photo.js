// A photo lined up in the page, as a user does it: a PNG of the sample turned,
// scaled and moved is chosen, three pins are marked with the mouse, and the
// base saved through its link gives the Linux program the page's own charts;
// the keys alone move the photo; Reset and Cancel undo what they should; a
// broken photo gets a line.
'use strict';
const assert = require('assert');
const fs = require('fs');
const driver = require('../page_driver.js');
const { axeViolations } = require('../ui_page.js');
const { transforms, kLayout, kPins, kPhoto, makePhoto, meanDifference, openAligner, statusOf, useIt } =
    require('../align_support.js');

module.exports = async function run(t) {
    const { apply, around, compose, fitInside, invert, solveSimilarity } = await transforms;
    // The photo moved so that one mark's point sits on its pin's place.
    const movedOnto = (m, { from, to }) => {
        const [x, y] = apply(m, from);
        return compose(around([0, 0], { dx: to[0] - x, dy: to[1] - y }), m);
    };
    const sample = fs.readFileSync(t.sample);
    const { page } = await driver.open(t.browser, driver.fileAddress(t.pageFolder));
    // Wide enough that a CSS pixel is about a pixel of the layout, as the user would zoom in.
    await page.setViewport({ width: 1900, height: 1000 });
    const toPhoto = around([0, 0], kPhoto);
    const photo = t.scratchFile('align/photo.png', await makePhoto(page, sample, toPhoto));
    const open = async (file = photo) => {
        const toScreen = await openAligner(page, file);
        return async (point) => page.mouse.click(...await toScreen(point));
    };
    const status = () => statusOf(page);
    const use = (press) => useIt(t, page, press);

    // The base as the photo is first shown: fitted whole, not lined up.
    let fittedBase;
    await t.check('Keys alone reach the photo, move, turn and scale it, and use it', async () => {
        // First, and on a page of its own, saving nothing: once Firefox has
        // saved a file, its keys no longer press buttons (see useIt).
        const keys = (await driver.open(t.browser, driver.fileAddress(t.pageFolder))).page;
        await keys.setViewport({ width: 1900, height: 1000 });
        // From the heading that the aligner brings into focus, as a keyboard user goes.
        const tabTo = async (selector) => {
            for (let i = 0; i < 12; ++i) {
                await keys.keyboard.press('Tab');
                if (await keys.evaluate((s) => document.activeElement.matches(s), selector)) return;
            }
            assert.fail(`Tab never reaches ${selector}`);
        };
        const useByKey = async () => {
            await tabTo('.aligner-use');
            return (await useIt(t, keys, () => keys.keyboard.press('Enter'), { save: false })).base;
        };
        await openAligner(keys, photo);
        fittedBase = await useByKey();

        await openAligner(keys, photo);
        await tabTo('.aligner canvas');
        await keys.keyboard.down('Shift');
        for (let i = 0; i < 3; ++i) await keys.keyboard.press('ArrowRight');
        await keys.keyboard.up('Shift');
        for (let i = 0; i < 2; ++i) await keys.keyboard.press('ArrowDown');
        assert.match(await statusOf(keys), /Moved/);
        const moved = await useByKey();
        const unmoved = meanDifference(fittedBase, moved);
        const shifted = meanDifference(fittedBase, moved, [30, 2]);
        assert.ok(shifted < 0.05 && unmoved > 1, `moved by (30, 2): ${shifted.toFixed(3)}, unmoved ${unmoved.toFixed(2)}`);

        await openAligner(keys, photo);
        await tabTo('.aligner canvas');
        for (const key of [']', ']', '+', '+']) await keys.keyboard.press(key);
        const turned = await useByKey();
        assert.ok(meanDifference(fittedBase, turned) > 0.2, 'turning and scaling left the base as it was');
        await keys.close();
        await page.bringToFront();
    });

    // A phone's JPEG, stored sideways, is lined up as it is shown: upright.
    const phonePhoto = t.scratchFile('align/phone.jpg', await makePhoto(page, sample, toPhoto, { sideways: true }));
    for (const [what, file, bound] of [['A PNG', photo, 2.5], ['A phone\'s JPEG stored sideways', phonePhoto, 3]]) {
        await t.check(`${what}, lined up by three pins marked with the mouse, gives a base whose charts ` +
                      'the Linux program makes from the saved Tarvelin.bmp', async () => {
            const stage = await openAligner(page, file);
            // What the page shows the photo through until two pins are marked.
            let shownThrough = fitInside(kPhoto.width, kPhoto.height, kLayout.width, kLayout.height);
            const marks = [];
            for (const pin of [1, 66, 80]) {
                // The photo point that the page marks, as it shows the photo now.
                const tapped = await stage.markPin(pin, apply(shownThrough, apply(toPhoto, kPins[pin])));
                marks.push({ from: apply(invert(shownThrough), tapped), to: kPins[pin] });
                shownThrough = solveSimilarity(marks) ?? movedOnto(shownThrough, marks[0]);
            }
            assert.match(await status(), /Lined up on pins 1, 66, 80/);
            const { saved, base, charts } = await use();
            assert.strictEqual(base.length, 54 + 1700 * 3 * 520);
            assert.deepStrictEqual(charts, t.linuxRun(saved, 'align-marked').charts);
            assert.strictEqual(await page.$('.aligner'), null, 'the aligner stays open');
            // Lined up, the base is the sample again but for resampling (and
            // the JPEG's loss): no other place near it fits the sample as well.
            const difference = meanDifference(base, sample);
            assert.ok(difference < bound, `the base differs from the sample by ${difference.toFixed(2)} a byte`);
            for (let dy = -2; dy <= 2; ++dy) {
                for (let dx = -2; dx <= 2; ++dx) {
                    if (dx === 0 && dy === 0) continue;
                    const moved = meanDifference(base, sample, [dx, dy]);
                    assert.ok(moved > difference, `moved by (${dx}, ${dy}) it fits better: ${moved} < ${difference}`);
                }
            }
        });
    }

    await t.check('Reset undoes the marks', async () => {
        const tap = await open();
        await tap(kPins[1]);
        await tap([500, 100]);
        await tap(kPins[80]);
        await tap([900, 300]);
        assert.match(await status(), /Lined up on pins 1, 80/);
        await page.click('.aligner-reset');
        assert.match(await status(), /^Tap a ring/);
        const { base } = await use();
        assert.ok(base.equals(fittedBase), 'after Reset the base is not the fitted photo');
    });

    await t.check('With a pin marked and another chosen, light and dark, axe-core finds nothing in the aligner', async () => {
        const tap = await open();
        await tap(kPins[1]);
        await tap([500, 100]);
        await page.select('.aligner select', '66');
        assert.match(await status(), /Now tap pin 66/);
        assert.deepStrictEqual(await axeViolations(page), [], 'light');
        try {
            await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
            assert.deepStrictEqual(await axeViolations(page), [], 'dark');
            await page.emulateMediaFeatures([]);
        } catch (error) {
            if (error instanceof assert.AssertionError) throw error;
            console.log(`skipped: the dark scheme (${error.message.split('\n')[0]})`);
        }
        await page.click('.aligner-cancel');
    });

    await t.check('Cancel leaves the page as it was', async () => {
        const fresh = (await driver.open(t.browser, driver.fileAddress(t.pageFolder))).page;
        const shown = () => fresh.evaluate(() => [document.querySelector('main').innerHTML,
                                                  document.getElementById('status').textContent]);
        const before = await shown();
        await openAligner(fresh, photo);
        await fresh.click('.aligner-cancel');
        assert.strictEqual(await fresh.$('.aligner'), null);
        assert.deepStrictEqual(await shown(), before);
        await fresh.close();
    });

    await t.check('A newer choice closes the aligner and is drawn', async () => {
        await open();
        const shown = await driver.choose(page, t.sample);
        assert.strictEqual(await page.$('.aligner'), null);
        assert.deepStrictEqual(shown.charts, t.linuxRun(t.sample, 'align-newer').charts);
    });

    await t.check('A photo the browser cannot open gets a line, and no aligner', async () => {
        const broken = t.scratchFile('align/broken.png',
                                     Buffer.concat([Buffer.from('89504e470d0a1a0a', 'hex'), Buffer.alloc(200, 7)]));
        await (await page.$('#picture')).uploadFile(broken);
        await page.waitForFunction(() => !document.getElementById('failure').hidden);
        assert.strictEqual(await page.$('.aligner'), null);
        assert.strictEqual(await page.$$eval('a[download]', (links) => links.length), 0);
    });
    await page.close();
};
