// Printed, the charts come as two landscape pages, each chart fitted on its
// own with its caption, its wires as a checklist and the colour legend, and
// none of the page's controls.
'use strict';
const assert = require('assert');
const driver = require('../page_driver.js');
const { openAt, skipped } = require('../ui_page.js');

module.exports = async function run(t) {
    const page = await openAt(t, { width: 1280, height: 900 });
    await driver.choose(page, t.sample);

    // Only Chromium's PDF follows the page's own page size.
    if (t.browserName !== 'chromium') {
        skipped(t, 'the printed PDF', 'this browser\'s PDF takes no page size from the page');
    } else {
        await t.check('The print layout is two landscape pages', async () => {
            const printed = await page.pdf({ preferCSSPageSize: true, printBackground: true });
            const pdf = Buffer.from(printed).toString('latin1');
            const pageBox = /\/Type\s*\/Page\b(?!s)[\s\S]*?\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/g;
            const boxes = [...pdf.matchAll(pageBox)]
                .map((m) => [Number(m[1]), Number(m[2])]);
            const pages = (pdf.match(/\/Type\s*\/Page\b(?!s)/g) || []).length;
            assert.deepStrictEqual([pages, boxes.length], [2, 2], 'pages and their sizes');
            for (const [width, height] of boxes) assert.ok(width > height, `a page of ${width} x ${height} pt`);
        });
    }

    let printMedia = true;
    try {
        await page.emulateMediaType('print');
    } catch (error) {
        printMedia = false;
        skipped(t, 'the page as printed', error.message.split('\n')[0]);
    }
    const onPaper = 'On paper each chart has its caption, wire checklist and legend, and no control shows';
    if (printMedia) await t.check(onPaper, async () => {
        const shown = await page.evaluate(() => {
            const seen = (e) => e.checkVisibility();
            // The chart itself is a button that opens the viewer: on paper, only the picture.
            const controls = [...document.querySelectorAll('button:not(.open-chart), input, label.choose, a, #status')]
                .filter(seen);
            return {
                controls: controls.map((e) => e.outerHTML.slice(0, 60)),
                charts: [...document.querySelectorAll('figure.chart')].map((f) => ({
                    picture: seen(f.querySelector('img')),
                    caption: f.querySelector('figcaption strong').textContent,
                    wires: [...f.querySelectorAll('.wires li')].filter(seen).length,
                    legend: [...f.querySelectorAll('.legend li')].filter(seen).length,
                    tick: getComputedStyle(f.querySelector('.wires li'), '::before').content,
                })),
            };
        });
        await page.emulateMediaType(null);
        assert.deepStrictEqual(shown.controls, []);
        assert.deepStrictEqual(shown.charts, [
            { picture: true, caption: 'EU3 to EU2 VVC', wires: 18, legend: 11, tick: '"☐ "' },
            { picture: true, caption: 'EU3 to EU2 MPI', wires: 14, legend: 11, tick: '"☐ "' },
        ]);
    });
    await page.close();
};
