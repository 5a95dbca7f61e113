// The page as a user meets it, in headless Chromium and Firefox ESR: runs
// every case of cases/ (each a module whose function takes the shared context
// of harness.js, which names the browser) in each browser, and closes on the
// count of checks passed and failed.
// node page_test.js <page folder> <Linux program> <sample picture> [case...]
// PINCHART_BROWSERS=chromium (or firefox) runs one browser only.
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
    const browsers = (process.env.PINCHART_BROWSERS || driver.kNames.join(',')).split(',');
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'pinchart-page-'));
    const total = { passed: 0, failed: 0 };
    try {
        for (const name of browsers) {
            const browser = await driver.launch(name);
            const t = makeContext({ program, sample, pageFolder, scratch: path.join(scratch, name), browser });
            try {
                for (const file of cases) {
                    try {
                        await require(path.join(caseFolder, file))(t);
                    } catch (error) {
                        ++t.results.failed;
                        console.log(`FAILED (${name}): the case ${file} stopped early\n  ${String(error.stack || error)}`);
                    }
                }
            } finally {
                await browser.close();
            }
            console.log(`page in ${name}: ${t.results.passed} passed, ${t.results.failed} failed`);
            total.passed += t.results.passed;
            total.failed += t.results.failed;
        }
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
    console.log(`page: ${total.passed} passed, ${total.failed} failed`);
    process.exitCode = total.failed === 0 ? 0 : 1;
}

main().catch((error) => {
    console.log(error);
    process.exitCode = 1;
});
