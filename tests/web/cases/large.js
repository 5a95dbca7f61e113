// A 16000 x 6000 picture, whose charts are 288 MB each: both are made, shown
// and saved through their links, byte for byte the Linux program's.
'use strict';
const driver = require('../page_driver.js');
const { sameCharts } = require('../harness.js');
const { plainBmp } = require('../bmp_bases.js');

const kWidth = 16000, kHeight = 6000;

// A 24-bit base of broad diagonal bands, built straight into one buffer.
function largeBase() {
    const stride = kWidth * 3, bytes = plainBmp(kWidth, kHeight, 24, stride * kHeight);
    const row = Buffer.alloc(stride);
    for (let y = 0; y < kHeight; ++y) {
        for (let x = 0; x < kWidth; ++x) {
            const band = ((x >> 7) + (y >> 6)) % 7;
            row[3 * x] = band * 36;
            row[3 * x + 1] = 255 - band * 30;
            row[3 * x + 2] = (band * 91) & 255;
        }
        row.copy(bytes, 54 + y * stride);
    }
    return bytes;
}

module.exports = async function run(t) {
    const base = t.scratchFile('large/Tarvelin.bmp', largeBase());
    const expected = t.linuxRun(base, 'large');
    const { page } = await driver.open(t.browser, driver.fileAddress(t.pageFolder));
    await t.check(`A ${kWidth} x ${kHeight} picture gives both charts, saved through their links`, async () => {
        sameCharts(await driver.choose(page, base), expected);
    });
    await page.close();
};
