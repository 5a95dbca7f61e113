// The page's speed against the Linux program's, in Chromium and in Firefox
// ESR: for 24-bit bases of 1700 x 520, 6800 x 2080 and 13600 x 4160, the
// median time from choosing the picture to both save links, once the page has
// loaded from disk, over the median whole run of the Linux program (start to
// exit) with its charts on tmpfs, so that neither pays a flush to a device.
// Also the time to both previews at the largest size, and whether every
// chart saved through its link is the Linux program's, byte for byte.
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
const kSizes = [[1700, 520], [6800, 2080], [13600, 4160]];
const kTarget = 1.5;
const tmpfs = fs.existsSync('/dev/shm') ? '/dev/shm' : os.tmpdir();
const scratch = fs.mkdtempSync(path.join(tmpfs, 'pinchart-page-bench-'));

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

function makeBase(width, height) {
    const work = path.join(scratch, `${width}x${height}`, 'work');
    fs.mkdirSync(work, { recursive: true });
    const base = path.join(work, 'Tarvelin.bmp');
    childProcess.execFileSync(makeSample, [base, String(width), String(height)]);
    // The first runs on a new tmpfs folder are slower (its pages are new): unmeasured.
    for (let i = 0; i < 3; ++i) linuxRun(work);
    return { work, base };
}

// One whole run of the Linux program, in milliseconds; its charts' digests.
function linuxRun(work) {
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
    const bases = kSizes.map(([width, height]) => ({ width, height, ...makeBase(width, height) }));
    let same = true;
    try {
        for (const name of (process.env.PINCHART_BROWSERS || driver.kNames.join(',')).split(',')) {
            const browser = await driver.launch(name);
            try {
                const { page } = await driver.open(browser, driver.fileAddress(pageFolder));
                for (const { width, height, work, base } of bases) {
                    const n = width > 10000 ? Math.min(runs, 3) : runs;
                    const linux = [], shown = [], previews = [];
                    let expected = null, last = null;
                    for (let i = 0; i < n; ++i) {
                        const run = linuxRun(work);
                        linux.push(run.ms);
                        expected = run.charts;
                        // Saved only the last time: a save's writes would slow the next Linux run.
                        last = await driver.choose(page, base, { save: i === n - 1 });
                        shown.push(last.ms);
                        previews.push(last.previewMs);
                    }
                    const identical = JSON.stringify(last.charts) === JSON.stringify(expected);
                    same = same && identical;
                    const ratio = median(shown) / median(linux);
                    console.log(`${name} ${width} x ${height}: page ${median(shown).toFixed(1)} ms ` +
                                `(previews ${median(previews).toFixed(0)} ms), Linux ${median(linux).toFixed(1)} ms, ` +
                                `ratio ${ratio.toFixed(2)} (target <= ${kTarget}); ` +
                                (identical ? 'charts byte-identical' : `charts DIFFER (${last.line || 'no line'})`));
                }
            } finally {
                await browser.close();
            }
        }
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
    process.exitCode = same ? 0 : 1;
}

main().catch((error) => {
    console.log(error);
    process.exitCode = 1;
});
