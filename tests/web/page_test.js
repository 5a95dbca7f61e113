// The page as a user meets it, in headless Chromium: runs every case of
// cases/ (each a module whose function takes the shared context of
// harness.js) and closes on the count of checks passed and failed.
// node page_test.js <page folder> <Linux program> <sample picture> [case...]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const driver = require('./page_driver.js');
const { makeContext } = require('./harness.js');

async function main() {
    const [pageFolder, program, sample] = process.argv.slice(2, 5).map((p) => path.resolve(p));
    const only = process.argv.slice(5);
    const caseFolder = path.join(__dirname, 'cases');
    const cases = fs.readdirSync(caseFolder).filter((f) => f.endsWith('.js')).sort()
        .filter((f) => only.length === 0 || only.includes(path.basename(f, '.js')));
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pinchart-page-'));
    const browser = await driver.launch();
    let t;
    try {
        t = makeContext({ program, sample, pageFolder, scratch, browser });
        for (const file of cases) {
            try {
                await require(path.join(caseFolder, file))(t);
            } catch (error) {
                ++t.results.failed;
                console.log(`FAILED: the case ${file} stopped early\n  ${String(error.stack || error)}`);
            }
        }
    } finally {
        await browser.close();
        fs.rmSync(scratch, { recursive: true, force: true });
    }
    console.log(`page: ${t.results.passed} passed, ${t.results.failed} failed`);
    process.exitCode = t.results.failed === 0 ? 0 : 1;
}

main().catch((error) => {
    console.log(error);
    process.exitCode = 1;
});
