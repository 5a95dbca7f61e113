// The layout the page is built with (build-web/layout.json, beside the page's
// folder) is the program's own: each pin and wire found where, and in the
// colours, the Linux program draws it on the sample's charts; and the page's
// map of the pins shows that layout.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const driver = require('../page_driver.js');
const { readBmp, colourAt } = require('../ui_images.js');

const kSilver = '#c0c0c0';  // the pin's dot

module.exports = async function run(t) {
    const layout = JSON.parse(fs.readFileSync(path.join(t.pageFolder, '..', 'layout.json'), 'utf8'));
    const sample = readBmp(fs.readFileSync(t.sample));
    const linux = t.linuxRun(t.sample, 'ui-layout');
    const chart = (file) => readBmp(fs.readFileSync(path.join(t.scratch, 'ui-layout', file)));

    await t.check('The layout has the sample\'s size, 80 pins numbered 1 to 80 at distinct places', async () => {
        assert.deepStrictEqual([layout.width, layout.height], [sample.width, sample.height]);
        assert.deepStrictEqual(layout.pins.map((p) => p.pin), Array.from({ length: 80 }, (_, i) => i + 1));
        assert.strictEqual(new Set(layout.pins.map((p) => `${p.x},${p.y}`)).size, 80);
    });

    await t.check('The layout\'s charts are the files the Linux program writes, VVC with every wire', async () => {
        assert.deepStrictEqual(layout.charts.map((c) => c.file), linux.charts.map((c) => c.name));
        assert.deepStrictEqual(layout.charts.map((c) => [c.caption, c.allWires]),
                               [['EU3 to EU2 VVC', true], ['EU3 to EU2 MPI', false]]);
    });

    // A wired pin shows its tracer at the centre and its main colour 8 px to
    // the right; any other pin its silver dot there. 16 px above the centre
    // only a large pin's dot reaches.
    for (const { file, allWires } of layout.charts) {
        await t.check(`Every pin and wire of the layout lies where ${file} of the Linux program has it`, async () => {
            const picture = chart(file);
            const wired = new Map(layout.wires.filter((w) => allWires || w.mpi).map((w) => [w.pin, w]));
            const wrong = [];
            for (const { pin, x, y, size } of layout.pins) {
                const wire = wired.get(pin);
                const expected = wire ? [wire.tracer, wire.colour] : [colourAt(picture, x, y), kSilver];
                const seen = [colourAt(picture, x, y), colourAt(picture, x + 8, y)];
                if (seen.join() !== expected.join()) wrong.push(`pin ${pin}: ${seen} where ${expected}`);
                const large = colourAt(picture, x, y - 16) === kSilver;
                if (large !== (size === 75)) wrong.push(`pin ${pin}: size ${size}`);
            }
            assert.deepStrictEqual(wrong, []);
        });
    }

    await t.check('The page\'s map of the pins draws each pin of the layout at its place and size', async () => {
        const { page } = await driver.open(t.browser, driver.fileAddress(t.pageFolder));
        const drawn = await page.$$eval('.pin-map circle', (circles) => circles.map((c) =>
            ({ pin: Number(c.dataset.pin), x: Number(c.getAttribute('cx')), y: Number(c.getAttribute('cy')),
               size: Number(c.getAttribute('r')) * 4 })));
        const box = await page.$eval('.pin-map .frame', (r) => [r.getAttribute('width'), r.getAttribute('height')]);
        await page.close();
        assert.deepStrictEqual(drawn, layout.pins);
        assert.deepStrictEqual(box.map(Number), [layout.width, layout.height]);
    });

    await t.check('Each wire\'s code spells its colours, one letter one colour across the table', async () => {
        const letters = new Map();
        for (const wire of layout.wires) {
            assert.match(wire.name, /^[A-Z]{1,2}$/);
            const pairs = [[wire.name[0], wire.colour], [wire.name.at(-1), wire.tracer]];
            assert.strictEqual(wire.name.length === 1, wire.colour === wire.tracer, `pin ${wire.pin}`);
            for (const [letter, colour] of pairs) {
                assert.strictEqual(letters.get(letter) ?? colour, colour, `${letter} of pin ${wire.pin}`);
                letters.set(letter, colour);
            }
        }
        assert.deepStrictEqual(layout.wires.filter((w) => !w.mpi).map((w) => w.pin), [16, 42, 66, 73]);
    });
};
