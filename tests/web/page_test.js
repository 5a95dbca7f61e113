// The page as a user meets it, in headless Chromium: opened from disk and
// from a static server, it makes from the sample and from a base of every
// format the same charts, byte for byte, as the Linux program; it shows the
// program's failure line, with no chart links; and it asks for nothing
// outside its own folder.
// node page_test.js <page folder> <Linux program> <sample picture>
'use strict';
const assert = require('assert');
const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const url = require('url');
const driver = require('./page_driver.js');
const bases = require('./bmp_bases.js');

const [pageFolder, program, sample] = process.argv.slice(2).map((p) => path.resolve(p));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pinchart-page-'));
const kCharts = ['Tarvelin EU2 VVC.bmp', 'Tarvelin EU2 MPI.bmp'];

// What the Linux program makes of `base`: its line, or its two charts' digests.
function LinuxRun(base, name) {
    const work = path.join(scratch, name, 'work');
    fs.mkdirSync(work, { recursive: true });
    fs.copyFileSync(base, path.join(work, 'Tarvelin.bmp'));
    const out = childProcess.execFileSync(program, { cwd: work }).toString();
    if (out !== '') return { line: out.replace(/\r\n$/, ''), charts: [] };
    const charts = kCharts.map((chart) => {
        const bytes = fs.readFileSync(path.join(work, '..', chart));
        return { name: chart, size: bytes.length, sha256: crypto.createHash('sha256').update(bytes).digest('hex') };
    });
    return { line: null, charts };
}

// A small static server for the page's folder, on the loopback address only.
function Serve(folder) {
    const server = http.createServer((request, response) => {
        const file = path.join(folder, decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': file.endsWith('.js') ? 'text/javascript' : 'text/html' });
        response.end(fs.readFileSync(file));
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const results = { passed: 0, failed: 0 };
async function Check(name, body) {
    try {
        await body();
        ++results.passed;
    } catch (error) {
        ++results.failed;
        console.log(`FAILED: ${name}\n  ${String(error.message).split('\n').join('\n  ')}`);
    }
}

// Each request is the page's own, under its folder, or one of its blobs.
function CheckRequests(requests, root) {
    const outside = requests.filter((r) => !r.startsWith(root) && !r.startsWith('blob:'));
    assert.deepStrictEqual(outside, [], 'requests outside the page\'s folder');
}

function SameCharts(shown, expected) {
    assert.strictEqual(shown.line, expected.line);
    assert.deepStrictEqual(shown.charts, expected.charts);
}

async function main() {
    const browser = await driver.Launch();
    try {
        const { page, requests } = await driver.Open(browser, driver.FileAddress(pageFolder));
        await Check('Opened from disk, the sample gives the Linux program\'s charts', async () => {
            SameCharts(await driver.Choose(page, sample), LinuxRun(sample, 'sample'));
        });

        const notPicture = path.join(scratch, 'not-a-picture.bmp');
        fs.writeFileSync(notPicture, 'This is not a picture.\n');
        await Check('A file that is not a picture shows the program\'s line as an alert, and no chart', async () => {
            const expected = LinuxRun(notPicture, 'not-a-picture');
            assert.match(expected.line, /^EInvalidGraphic: /);
            const shown = await driver.Choose(page, notPicture);
            SameCharts(shown, expected);
            assert.strictEqual(shown.alert, 'alert');
        });

        const sampleBytes = fs.readFileSync(sample);
        for (const [name, bytes] of [['empty', Buffer.alloc(0)], ['truncated', sampleBytes.subarray(0, sampleBytes.length >> 1)]]) {
            const base = path.join(scratch, `${name}.bmp`);
            fs.writeFileSync(base, bytes);
            await Check(`An ${name} file gives what the Linux program gives`, async () => {
                SameCharts(await driver.Choose(page, base), LinuxRun(base, name));
            });
        }

        // Headers of 2 GiB and of 6 GiB of pixels, with no pixels behind them:
        // the program's memory runs out, which must show as its line, and the
        // next choice must still work.
        for (const [width, height, bits] of [[32768, 16384, 32], [46341, 46341, 24]]) {
            const base = path.join(scratch, `huge-${width}.bmp`);
            const header = Buffer.alloc(54);
            header.write('BM');
            header.writeUInt32LE(54, 10);
            header.writeUInt32LE(40, 14);
            header.writeInt32LE(width, 18);
            header.writeInt32LE(height, 22);
            header.writeUInt16LE(1, 26);
            header.writeUInt16LE(bits, 28);
            fs.writeFileSync(base, header);
            await Check(`A ${width} x ${height} header at ${bits} bits shows one failure line, then the sample works`, async () => {
                const shown = await driver.Choose(page, base);
                assert.match(shown.line, /^(EOSError|EOutOfMemory): /);
                assert.deepStrictEqual([shown.alert, shown.charts], ['alert', []]);
                SameCharts(await driver.Choose(page, sample), LinuxRun(sample, `after-${width}`));
            });
        }

        // Dropped, two files or a folder are no picture: each gets a line, and
        // the next choice must still work.
        const folder = path.join(scratch, 'folder');
        fs.mkdirSync(folder);
        for (const [what, paths, line] of [['two files', [sample, notPicture], /^2 files were dropped/],
                                           ['a folder', [folder], /^“folder” cannot be read/]]) {
            await Check(`Dropping ${what} shows a failure line, then the sample works`, async () => {
                const shown = await driver.Drop(page, paths);
                assert.match(shown.line, line);
                assert.deepStrictEqual([shown.alert, shown.charts], ['alert', []]);
                SameCharts(await driver.Choose(page, sample), LinuxRun(sample, `after-${what.replace(' ', '-')}`));
            });
        }

        for (const format of bases.kFormats) {
            const base = path.join(scratch, `${format.name}.bmp`);
            fs.writeFileSync(base, bases.Build(format));
            await Check(`A ${format.name} base gives the Linux program's charts`, async () => {
                SameCharts(await driver.Choose(page, base), LinuxRun(base, format.name));
            });
        }
        await Check('Opened from disk, the page asks for nothing outside its folder', async () => {
            CheckRequests(requests, url.pathToFileURL(pageFolder).href + '/');
        });

        const server = await Serve(pageFolder);
        try {
            const root = `http://127.0.0.1:${server.address().port}/`;
            const served = await driver.Open(browser, `${root}index.html`);
            await Check('From a static server, the sample gives the same charts and nothing else is asked for', async () => {
                SameCharts(await driver.Choose(served.page, sample), LinuxRun(sample, 'served'));
                CheckRequests(served.requests, root);
            });
        } finally {
            server.close();
        }
    } finally {
        await browser.close();
        fs.rmSync(scratch, { recursive: true, force: true });
    }
    console.log(`page: ${results.passed} passed, ${results.failed} failed`);
    process.exitCode = results.failed === 0 ? 0 : 1;
}

main().catch((error) => {
    console.log(error);
    process.exitCode = 1;
});
