// In the light and the dark scheme, at 390 px: axe-core finds no violation
// in any state a user reaches (idle, charts shown, another size's warning, a
// failure with its advice, the full-size viewer, the photo aligner), and
// every focus ring is at least 3:1 against what it sits on.
'use strict';
const assert = require('assert');
const { writePng } = require('../ui_images.js');
const { openAt, shownCharts, axeViolations, dropFile, skipped, bmp24 } = require('../ui_page.js');

// Tabs through the page (or the open dialog) once round; returns each
// focused control whose ring is thinner than 2 px or under 3:1 against the
// colour behind it (the first background of its ancestors, the ring being
// drawn outside the control), and how many rings it measured.
async function weakRings(page) {
    const weak = [];
    const seen = new Set();
    let measured = 0;
    // The focus may leave the page for the browser's own controls on its way round.
    for (let i = 0, outside = 0; i < 60 && outside < 3; ++i) {
        await page.keyboard.press('Tab');
        const ring = await page.evaluate(() => {
            const e = document.activeElement;
            if (!e || e === document.body) return null;
            const rgb = (text) => (text.match(/[\d.]+/g) || []).map(Number);
            const luminance = ([r, g, b]) => [r, g, b].map((v) => {
                const c = v / 255;
                return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
            }).reduce((sum, c, k) => sum + c * [0.2126, 0.7152, 0.0722][k], 0);
            const style = getComputedStyle(e);
            let behind = e.parentElement;
            while (behind && rgb(getComputedStyle(behind).backgroundColor)[3] === 0) behind = behind.parentElement;
            const back = rgb(behind ? getComputedStyle(behind).backgroundColor : 'rgb(255, 255, 255)');
            const [l1, l2] = [luminance(rgb(style.outlineColor)), luminance(back)].sort((a, b) => b - a);
            return { name: e.id || e.className || e.tagName, key: e.outerHTML.slice(0, 80),
                     shown: e.matches(':focus-visible'),
                     width: parseFloat(style.outlineWidth), style: style.outlineStyle,
                     contrast: (l1 + 0.05) / (l2 + 0.05) };
        });
        outside = ring === null ? outside + 1 : 0;
        if (ring === null) continue;
        if (seen.has(ring.key)) break;
        seen.add(ring.key);
        // A browser whose window holds no focus (Firefox, headless) shows no
        // ring at all after a Tab, whatever the page's style says.
        if (!ring.shown) continue;
        ++measured;
        if (ring.style === 'none' || ring.width < 2 || ring.contrast < 3) {
            weak.push(`${ring.name}: ${ring.style} ${ring.width} px at ${ring.contrast.toFixed(2)}:1`);
        }
    }
    assert.ok(seen.size > 0, 'Tab reached nothing');
    return { weak, measured };
}

module.exports = async function run(t) {
    for (const scheme of ['light', 'dark']) {
        const page = await openAt(t, { width: 390, scheme });
        if (!page) continue;
        const states = [
            ['idle', async () => {}],
            ['charts shown', async () => {
                await page.click('#sample');
                await shownCharts(page);
            }],
            ['the viewer open', async () => {
                await page.click('.open-chart');
                await page.waitForFunction(() => document.activeElement.id === 'viewer-stage');
            }],
            ['another size\'s warning', async () => {
                await page.keyboard.press('Escape');
                await dropFile(page, 'odd.bmp', bmp24(800, 300));
                await page.waitForSelector('#size-warning:not([hidden])');
            }],
            ['a failure with its advice', async () => {
                await dropFile(page, 'not-a-picture.bmp', 'This is not a picture.\n');
                await page.waitForSelector('#advice:not([hidden])');
            }],
            ['the aligner open', async () => {
                await dropFile(page, 'photo.png', writePng(400, 300, [120, 130, 140]));
                await page.waitForSelector('.aligner canvas');
            }],
        ];
        for (const [state, reach] of states) {
            const name = `${scheme} scheme, ${state}: axe-core finds no violation, every focus ring is 3:1`;
            await t.check(name, async () => {
                await reach();
                assert.deepStrictEqual(await axeViolations(page), []);
                const { weak, measured } = await weakRings(page);
                assert.deepStrictEqual(weak, []);
                if (measured === 0) skipped(t, `focus rings, ${state}`, 'no control shows focus after a Tab');
            });
        }
        await page.close();
    }
};
