// Opened from disk, the page makes from the sample and from a base of every
// format, and from empty and truncated files, what the Linux program makes,
// byte for byte; and it asks for nothing outside its own folder.
'use strict';
const url = require('url');
const driver = require('../page_driver.js');
const bases = require('../bmp_bases.js');
const { checkRequests, sameCharts } = require('../harness.js');

module.exports = async function run(t) {
    const { page, requests } = await driver.open(t.browser, driver.fileAddress(t.pageFolder));
    await t.check('Opened from disk, the sample gives the Linux program\'s charts', async () => {
        sameCharts(await driver.choose(page, t.sample), t.linuxRun(t.sample, 'sample'));
    });

    const sampleBytes = require('fs').readFileSync(t.sample);
    for (const [name, bytes] of [['empty', Buffer.alloc(0)], ['truncated', sampleBytes.subarray(0, sampleBytes.length >> 1)]]) {
        const base = t.scratchFile(`${name}.bmp`, bytes);
        await t.check(`An ${name} file gives what the Linux program gives`, async () => {
            sameCharts(await driver.choose(page, base), t.linuxRun(base, name));
        });
    }

    for (const format of bases.kFormats) {
        const base = t.scratchFile(`${format.name}.bmp`, bases.Build(format));
        await t.check(`A ${format.name} base gives the Linux program's charts`, async () => {
            sameCharts(await driver.choose(page, base), t.linuxRun(base, format.name));
        });
    }
    await t.check('Opened from disk, the page asks for nothing outside its folder', async () => {
        checkRequests(requests, url.pathToFileURL(t.pageFolder).href + '/');
    });
    await page.close();
};
