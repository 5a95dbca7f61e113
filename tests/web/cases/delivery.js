// Served, a first visit: the page shows at once and says that the program is
// loading while it arrives; a choice made meanwhile waits for it; the page
// takes at most 1 MB, neither the scripts that carry the program for a page
// opened from disk nor the sample; and its faces hold only the glyphs that
// the charts draw, yet give the Linux program's charts.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const driver = require('../page_driver.js');
const { sameCharts, serve } = require('../harness.js');

const kFirstVisitBytes = 1000 * 1000;

// The number of glyphs of a TrueType face, from its maxp table.
function glyphCount(face) {
    const tables = face.readUInt16BE(4);
    for (let i = 0; i < tables; ++i) {
        const at = 12 + 16 * i;
        if (face.toString('latin1', at, at + 4) === 'maxp') return face.readUInt16BE(face.readUInt32BE(at + 8) + 4);
    }
    throw new Error('no maxp table');
}

module.exports = async function run(t) {
    // The program is held back until the page has shown.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    const server = await serve(t.pageFolder, { hold: { '/pinchart.wasm': held } });
    try {
        const root = `http://127.0.0.1:${server.address().port}/`;
        const { page } = await driver.open(t.browser, root, { ready: false });
        await t.check('Served, the page shows its controls and says the program is loading before it has come', async () => {
            const shown = await page.evaluate(() => ({
                status: document.getElementById('status').textContent,
                styled: getComputedStyle(document.querySelector('label.choose')).display !== 'inline',
            }));
            assert.match(shown.status, /^Loading the program/);
            assert.ok(shown.styled, 'the styles have not applied');
        });
        await t.check('A picture chosen while the program loads is drawn once it has come', async () => {
            const choice = driver.choose(page, t.sample);
            await new Promise((resolve) => setTimeout(resolve, 300));
            assert.match(await page.evaluate(() => document.getElementById('status').textContent), /still loading/);
            release();
            sameCharts(await choice, t.linuxRun(t.sample, 'delivery'));
        });
        await t.check('The first visit takes at most 1 MB, fetches no file of the page twice, and not the carried scripts', async () => {
            // The service worker keeps its copies once the page is done.
            await page.evaluate(() => navigator.serviceWorker.ready);
            await new Promise((resolve) => setTimeout(resolve, 500));
            const asked = server.requests;
            for (const name of ['/pinchart-engine.js', '/pinchart-sample.js']) {
                assert.ok(!asked.some((r) => r.startsWith(name)), `${name} was fetched: ${asked.join(' ')}`);
            }
            // A file whose address carries its digest is never fetched twice.
            const twice = asked.filter((name, i) => name.includes('?v=') && asked.indexOf(name) !== i);
            assert.deepStrictEqual(twice, [], `fetched twice: ${asked.join(' ')}`);
            assert.ok(server.bytesSent <= kFirstVisitBytes, `${server.bytesSent} bytes: ${asked.join(' ')}`);
        });
        await page.close();
    } finally {
        release();
        server.close();
    }

    await t.check('The faces hold only a few glyphs, and the sample\'s gzip\'d copies are its exact bytes', async () => {
        for (const face of ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf']) {
            const count = glyphCount(fs.readFileSync(path.join(t.pageFolder, face)));
            assert.ok(count > 30 && count < 60, `${face}: ${count} glyphs`);
        }
        const sample = fs.readFileSync(t.sample);
        assert.ok(zlib.gunzipSync(fs.readFileSync(path.join(t.pageFolder, 'sample.bmp.gz'))).equals(sample));
        const carried = fs.readFileSync(path.join(t.pageFolder, 'pinchart-sample.js'), 'utf8').match(/"(.*)"/)[1];
        assert.ok(zlib.gunzipSync(Buffer.from(carried, 'base64')).equals(sample));
    });
};
