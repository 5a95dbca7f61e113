// The full-size viewer, by keyboard alone and by wheel and pinch: a chart
// opens at full size with the focus on it; + and - zoom, 0 fits, the arrows
// move; Escape closes it and gives the focus back to the chart it came from.
'use strict';
const assert = require('assert');
const { openAt, shownCharts } = require('../ui_page.js');

const scale = (page) => page.$eval('#viewer-stage', (s) => Number(s.dataset.scale));
const place = (page) => page.$eval('#viewer-picture', (p) => p.style.transform);

module.exports = async function run(t) {
    const page = await openAt(t, { width: 390 });
    await page.click('#sample');
    await shownCharts(page);

    await t.check('Tab from the charts reaches Print, then the first chart; Enter opens it at full size', async () => {
        await page.evaluate(() => document.getElementById('charts-heading').focus());
        const reached = [];
        for (let i = 0; i < 2; ++i) {
            await page.keyboard.press('Tab');
            reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.className));
        }
        assert.deepStrictEqual(reached, ['print', 'open-chart']);
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.getElementById('viewer').open &&
                                         document.activeElement.id === 'viewer-stage');
        assert.strictEqual(await scale(page), 1);
        assert.strictEqual(await page.$eval('#viewer-title', (e) => e.textContent), 'EU3 to EU2 VVC');
        const shown = await page.$eval('#viewer-picture', (p) => [p.naturalWidth, p.getBoundingClientRect().width]);
        assert.deepStrictEqual(shown, [1700, 1700]);
    });

    await t.check('In the viewer, + and - zoom, 0 fits the chart to the screen, the arrows move it', async () => {
        await page.keyboard.press('+');
        assert.strictEqual(await scale(page), 1.5);
        await page.keyboard.press('-');
        assert.strictEqual(await scale(page), 1);
        const before = await place(page);
        await page.keyboard.press('ArrowRight');
        assert.notStrictEqual(await place(page), before);
        await page.keyboard.press('0');
        const fit = await page.evaluate(() => {
            const stage = document.getElementById('viewer-stage');
            return Math.min(stage.clientWidth / 1700, stage.clientHeight / 520);
        });
        assert.ok(Math.abs((await scale(page)) - fit) < 1e-3, `${await scale(page)} where ${fit}`);
        const box = await page.$eval('#viewer-picture', (p) => p.getBoundingClientRect().width);
        assert.ok(box <= 390, `the fitted chart is ${box} px wide`);
    });

    await t.check('The wheel and a two-finger pinch zoom about where they are', async () => {
        await page.keyboard.press('1');
        const stage = await page.$('#viewer-stage');
        const box = await stage.boundingBox();
        await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await page.mouse.wheel({ deltaY: -200 });
        await page.waitForFunction(() => Number(document.getElementById('viewer-stage').dataset.scale) > 1);
        const wheeled = await scale(page);
        // Two pointers moving apart from 100 px to 200 px double the scale.
        await page.evaluate(() => {
            const stage = document.getElementById('viewer-stage');
            const box = stage.getBoundingClientRect();
            const at = (type, pointerId, dx) => stage.dispatchEvent(new PointerEvent(type, {
                pointerId, pointerType: 'touch', isPrimary: pointerId === 11, bubbles: true,
                clientX: box.left + box.width / 2 + dx, clientY: box.top + box.height / 2 }));
            at('pointerdown', 11, -50);
            at('pointerdown', 12, 50);
            at('pointermove', 11, -100);
            at('pointermove', 12, 100);
            at('pointerup', 11, -100);
            at('pointerup', 12, 100);
        });
        const pinched = await scale(page);
        assert.ok(Math.abs(pinched / wheeled - 2) < 0.05, `${wheeled} pinched to ${pinched}`);
    });

    await t.check('Escape closes the viewer and gives the focus back to the chart', async () => {
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => !document.getElementById('viewer').open);
        assert.strictEqual(await page.evaluate(() => document.activeElement.className), 'open-chart');
        // The Close button does the same.
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.getElementById('viewer').open);
        await page.click('#viewer-close');
        await page.waitForFunction(() => !document.getElementById('viewer').open);
        assert.strictEqual(await page.evaluate(() => document.activeElement.className), 'open-chart');
    });
    await page.close();
};
