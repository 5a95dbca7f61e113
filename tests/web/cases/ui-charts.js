// The charts as the page shows them: the sample button gives the Linux
// program's charts with no file and brings them into view on a phone; each
// chart lists its wires as the program's table has them; a picture of another
// size gets its warning beside its charts; a failure line comes with the
// advice for its class.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const driver = require('../page_driver.js');
const { sameCharts } = require('../harness.js');
const { plainBmp } = require('../bmp_bases.js');
const { openAt, shownCharts, bmp24 } = require('../ui_page.js');

const kWords = { B: 'black', G: 'green', K: 'pink', N: 'brown', O: 'orange', P: 'purple',
                 R: 'red', S: 'grey', U: 'blue', W: 'white', Y: 'yellow' };

module.exports = async function run(t) {
    const layout = JSON.parse(fs.readFileSync(path.join(t.pageFolder, '..', 'layout.json'), 'utf8'));
    const page = await openAt(t, { width: 390 });

    await t.check('The sample button gives the Linux program\'s charts from the sample, with no file', async () => {
        await page.click('#sample');
        sameCharts(await shownCharts(page), t.linuxRun(t.sample, 'ui-sample'));
    });

    await t.check('At 390 px, after "Done" the charts are in view and hold the focus', async () => {
        await page.waitForFunction(() => {
            const top = document.getElementById('charts-heading').getBoundingClientRect().top;
            return top >= 0 && top < innerHeight / 2;
        }, { timeout: 5000 });
        assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'charts-heading');
        assert.match(await page.$eval('#status', (e) => e.textContent), /^Done/);
    });

    // The README's legend names each letter; each item reads "Pin N: CODE, colours".
    await t.check('Each chart lists its wires: pin, code and colours, as the program\'s table has them', async () => {
        const lists = await page.$$eval('figure.chart .wires', (boxes) => boxes.map((box) => ({
            heading: box.querySelector('h3').textContent,
            items: [...box.querySelectorAll('li')].map((li) => li.textContent),
        })));
        const expected = layout.charts.map(({ caption, allWires }) => {
            const wires = layout.wires.filter((w) => allWires || w.mpi);
            return {
                heading: `Wires of ${caption}: ${wires.length}`,
                items: wires.map(({ pin, name }) => `Pin ${pin}: ${name}, ${kWords[name[0]]}`
                    + (name.length === 2 ? ` with ${name[1] === 'O' ? 'an' : 'a'} ${kWords[name[1]]} tracer` : '')),
            };
        });
        assert.deepStrictEqual(lists, expected);
        assert.deepStrictEqual(lists.map((l) => l.items.length), [18, 14]);
    });

    await t.check('The legend names every letter of the codes, with its colour from the program\'s table', async () => {
        const legend = await page.$$eval('#legend li', (items) => items.map((li) =>
            [li.querySelector('strong').textContent, li.textContent.trim().split(' ').at(-1),
             getComputedStyle(li.querySelector('.swatch')).backgroundColor]));
        const colours = new Map(layout.wires.flatMap((w) => [[w.name[0], w.colour], [w.name.at(-1), w.tracer]]));
        const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
        assert.deepStrictEqual(legend, [...colours].sort().map(([letter, hex]) => [letter, kWords[letter], rgb(hex)]));
    });

    // A sample-sized picture has no warning; a smaller one loses pins off its
    // edge, a larger one has them in its top left part.
    for (const [width, height, words] of [[1700, 520, null], [800, 300, /800 x 300 pixels.*fall off its edge/],
                                          [3400, 1040, /3400 x 1040 pixels.*top left part/]]) {
        const base = t.scratchFile(`ui-size-${width}.bmp`, bmp24(width, height));
        const what = words ? 'and the warning beside them' : 'and no warning';
        await t.check(`A ${width} x ${height} picture gives the program's charts ${what}`, async () => {
            sameCharts(await driver.choose(page, base), t.linuxRun(base, `ui-size-${width}`));
            const warning = await page.$eval('#size-warning', (e) => ({
                hidden: e.hidden, text: e.textContent, inCharts: e.closest('#charts') !== null }));
            if (words === null) {
                assert.strictEqual(warning.hidden, true);
            } else {
                assert.deepStrictEqual([warning.hidden, warning.inCharts], [false, true]);
                assert.match(warning.text, words);
            }
        });
    }

    await t.check('From the warning, the picture of another size opens in the aligner; Cancel leaves it', async () => {
        await page.click('#size-warning button');
        await page.waitForSelector('.aligner canvas');
        assert.strictEqual(await page.$eval('#charts', (e) => e.hidden), true);
        await page.click('.aligner-cancel');
        await page.waitForFunction(() => document.querySelector('.aligner') === null);
        assert.match(await page.$eval('#status', (e) => e.textContent), /^Ready/);
    });

    const empty = t.scratchFile('ui-empty.bmp', Buffer.alloc(0));
    await t.check('An empty file gives the program\'s two empty charts, each with a word on it and no picture', async () => {
        sameCharts(await driver.choose(page, empty), t.linuxRun(empty, 'ui-empty'));
        const figures = await page.$$eval('figure.chart', (all) => all.map((f) =>
            [f.querySelector('img') === null, /is empty \(0 bytes\)/.test(f.querySelector('.warning').textContent)]));
        assert.deepStrictEqual(figures, [[true, true], [true, true]]);
    });

    // A header of 2 GiB of pixels with none behind them runs the memory out.
    const huge = plainBmp(32768, 16384, 32);
    for (const [name, bytes, line, advice] of [
        ['no picture', 'This is not a picture.\n', /^EInvalidGraphic: /, /Save it again as a plain BMP of 24 bits/],
        ['a short file', 'no picture\n', /^EReadError: /, /cut short/],
        ['a header past memory', huge, /^(EOSError|EOutOfMemory): /, /memory/]]) {
        const base = t.scratchFile(`ui-advice-${name.replace(/ /g, '-')}.bmp`, bytes);
        await t.check(`For ${name}, the failure line comes with the advice for its class`, async () => {
            const shown = await driver.choose(page, base);
            assert.match(shown.line, line);
            assert.match(await page.$eval('#advice', (e) => (e.hidden ? '' : e.textContent)), advice);
        });
    }
    await t.check('After a failure, the sample\'s charts show with no advice left', async () => {
        await page.click('#sample');
        await page.waitForFunction(() => document.querySelectorAll('a[download]').length === 2);
        assert.strictEqual(await page.$eval('#advice', (e) => e.hidden), true);
    });

    // Every class of the README's failure table has its advice in the page.
    await t.check('Each failure class of the README has advice for a user of the page', async () => {
        const root = path.join(__dirname, '..', '..', '..');
        const readme = fs.readFileSync(path.join(root, 'README.md'), 'utf8');
        const classes = [...readme.matchAll(/^\| `(E[A-Za-z]+)` \|/gm)].map((m) => m[1]);
        assert.ok(classes.length >= 8, `the README names ${classes}`);
        const advice = fs.readFileSync(path.join(root, 'web', 'src', 'advice.js'), 'utf8');
        assert.deepStrictEqual(classes.filter((c) => !new RegExp(`^ {4}${c}: '`, 'm').test(advice)), []);
    });
    await page.close();
};
