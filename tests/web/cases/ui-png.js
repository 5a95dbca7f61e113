// Each chart's PNG copy decodes, in Node, to the Linux program's BMP chart's
// pixels exactly, on the sample and on a picture of another size; the BMP
// stays the first link of each chart.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const driver = require('../page_driver.js');
const { sameCharts } = require('../harness.js');
const { readBmp, readPng } = require('../ui_images.js');
const { openAt, bytesAt, bmp24 } = require('../ui_page.js');

module.exports = async function run(t) {
    const page = await openAt(t, { width: 1280 });
    // The copies are looked at here, not saved into the test's downloads.
    await page.evaluate(() => document.addEventListener('click', (event) => {
        if (event.target.matches('a[download$=".png"]')) event.preventDefault();
    }, true));
    const odd = t.scratchFile('ui-png-odd.bmp', bmp24(1703, 531, 0x5a));
    for (const [name, base] of [['the sample', t.sample], ['a 1703 x 531 picture', odd]]) {
        await t.check(`The PNG copies of ${name}'s charts decode to the Linux program's pixels`, async () => {
            const run = `ui-png-${path.basename(base, '.bmp')}`;
            const expected = t.linuxRun(base, run);
            sameCharts(await driver.choose(page, base), expected);
            const links = await page.$$eval('figure.chart figcaption', (captions) =>
                captions.map((c) => c.querySelector('a, button').textContent));
            assert.deepStrictEqual(links, expected.charts.map((c) => `Save “${c.name}”`));
            for (const { name: chart } of expected.charts) {
                const png = chart.replace(/\.bmp$/, '.png');
                await page.evaluate((n) => [...document.querySelectorAll('figure.chart')]
                    .find((f) => f.querySelector(`a[download="${n}"]`))
                    .querySelector('figcaption button').click(), chart);
                const href = await (await page.waitForSelector(`a[download="${png}"]`)).evaluate((a) => a.href);
                const decoded = readPng(await bytesAt(page, href));
                const bmp = readBmp(fs.readFileSync(path.join(t.scratch, run, chart)));
                assert.deepStrictEqual([decoded.width, decoded.height], [bmp.width, bmp.height], png);
                assert.ok(decoded.rgba.equals(bmp.rgba), `${png}: pixels differ from the BMP's`);
            }
        });
    }
    await page.close();
};
