// The page's speed against the Linux program's: for bases of 1700 x 520 and
// 6800 x 2080 at 24 bits, the median time from choosing the picture to both
// save links, in headless Chromium once the page has loaded, over the median
// whole run of the Linux program (start to exit). Then checks that the
// largest base, 13600 x 4160, works in the page and gives the same charts.
// node bench/page_bench.js <page folder> <Linux program> <make_sample> [runs]
'use strict';
const childProcess = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const driver = require('../tests/web/page_driver.js');

const [pageFolder, program, makeSample] = process.argv.slice(2, 5).map((p) => path.resolve(p));
const runs = Number(process.argv[5] || 7);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pinchart-page-bench-'));

function Median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

function Base(width, height) {
    const work = path.join(scratch, `${width}x${height}`, 'work');
    fs.mkdirSync(work, { recursive: true });
    const base = path.join(work, 'Tarvelin.bmp');
    childProcess.execFileSync(makeSample, [base, String(width), String(height)]);
    return { work, base };
}

// One whole run of the Linux program, in milliseconds; its charts' digests.
function LinuxRun(work) {
    const start = process.hrtime.bigint();
    const out = childProcess.execFileSync(program, { cwd: work }).toString();
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (out !== '') throw new Error(`the Linux program failed: ${out}`);
    const charts = ['Tarvelin EU2 VVC.bmp', 'Tarvelin EU2 MPI.bmp'].map((name) => {
        const bytes = fs.readFileSync(path.join(work, '..', name));
        return { name, size: bytes.length, sha256: crypto.createHash('sha256').update(bytes).digest('hex') };
    });
    return { ms, charts };
}

async function main() {
    const browser = await driver.launch();
    let same = true;
    try {
        const { page } = await driver.open(browser, driver.fileAddress(pageFolder));
        for (const [width, height] of [[1700, 520], [6800, 2080]]) {
            const { work, base } = Base(width, height);
            const linux = [], shown = [];
            let expected = null, last = null;
            for (let i = 0; i < runs; ++i) {
                const run = LinuxRun(work);
                linux.push(run.ms);
                expected = run.charts;
                last = await driver.choose(page, base);
                shown.push(last.ms);
            }
            same = same && JSON.stringify(last.charts) === JSON.stringify(expected);
            console.log(`${width} x ${height}: page ${Median(shown).toFixed(1)} ms, Linux ${Median(linux).toFixed(1)} ms, ` +
                        `ratio ${(Median(shown) / Median(linux)).toFixed(2)} (target <= 2)`);
        }
        const { work, base } = Base(13600, 4160);
        const expected = LinuxRun(work);
        const largest = await driver.choose(page, base);
        const identical = JSON.stringify(largest.charts) === JSON.stringify(expected.charts);
        same = same && identical;
        console.log(`13600 x 4160: page ${largest.ms.toFixed(0)} ms, Linux ${expected.ms.toFixed(0)} ms, ` +
                    (identical ? 'charts byte-identical' : `charts DIFFER (${largest.line || 'no line'})`));
    } finally {
        await browser.close();
        fs.rmSync(scratch, { recursive: true, force: true });
    }
    process.exitCode = same ? 0 : 1;
}

main().catch((error) => {
    console.log(error);
    process.exitCode = 1;
});
