// What the program refuses shows as its line in an alert, with no chart;
// what never reaches the program (two files, a folder) gets a line of the
// page's own; and after each, the next choice works.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const driver = require('../page_driver.js');
const { sameCharts } = require('../harness.js');
const { plainBmp } = require('../bmp_bases.js');

module.exports = async function run(t) {
    const { page } = await driver.open(t.browser, driver.fileAddress(t.pageFolder));
    const notPicture = t.scratchFile('not-a-picture.bmp', 'This is not a picture.\n');
    await t.check('A file that is not a picture shows the program\'s line as an alert, and no chart', async () => {
        const expected = t.linuxRun(notPicture, 'not-a-picture');
        assert.match(expected.line, /^EInvalidGraphic: /);
        const shown = await driver.choose(page, notPicture);
        sameCharts(shown, expected);
        assert.strictEqual(shown.alert, 'alert');
    });

    // Headers of 2 GiB and of 6 GiB of pixels, with no pixels behind them:
    // the program's memory runs out, which must show as its line, and the
    // next choice must still work.
    for (const [width, height, bits] of [[32768, 16384, 32], [46341, 46341, 24]]) {
        const base = t.scratchFile(`huge-${width}.bmp`, plainBmp(width, height, bits));
        await t.check(`A ${width} x ${height} header at ${bits} bits shows one failure line, then the sample works`, async () => {
            const shown = await driver.choose(page, base);
            assert.match(shown.line, /^(EOSError|EOutOfMemory): /);
            assert.deepStrictEqual([shown.alert, shown.charts], ['alert', []]);
            sameCharts(await driver.choose(page, t.sample), t.linuxRun(t.sample, `after-${width}`));
        });
    }

    // Dropped, two files or a folder are no picture (Firefox's driver drops no folder).
    const folder = path.join(t.scratch, 'folder');
    fs.mkdirSync(folder);
    const drops = [['two files', [t.sample, notPicture], /^2 files were dropped/],
                   ['a folder', [folder], /^“folder” cannot be read/]];
    for (const [what, paths, line] of drops.slice(0, t.browserName === 'firefox' ? 1 : 2)) {
        await t.check(`Dropping ${what} shows a failure line, then the sample works`, async () => {
            const shown = await driver.drop(page, paths);
            assert.match(shown.line, line);
            assert.deepStrictEqual([shown.alert, shown.charts], ['alert', []]);
            sameCharts(await driver.choose(page, t.sample), t.linuxRun(t.sample, `after-${what.replace(' ', '-')}`));
        });
    }
    await page.close();
};
