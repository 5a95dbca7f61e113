// Served under the strict policy that docs/web.md gives, the page loads its
// styles, draws the sample's charts and breaks no rule of the policy. Under a
// policy that forbids what the program needs (WebAssembly, or the worker),
// the page says so in a line of its own: never "Done", never the picture.
'use strict';
const assert = require('assert');
const driver = require('../page_driver.js');
const { sameCharts, serve } = require('../harness.js');

const kPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; img-src 'self' blob:";

async function underPolicy(t, policy, body) {
    const server = await serve(t.pageFolder, { headers: { 'Content-Security-Policy': policy } });
    try {
        const page = await t.browser.newPage();
        await page.evaluateOnNewDocument(() => {
            window.violations = [];
            document.addEventListener('securitypolicyviolation', (e) => window.violations.push(e.violatedDirective));
        });
        await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
        await body(page);
        await page.close();
    } finally {
        server.close();
    }
}

module.exports = async function run(t) {
    await underPolicy(t, kPolicy, async (page) => {
        await t.check('Under the strict policy the page is styled, gives the sample\'s charts and breaks no rule', async () => {
            await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Ready'));
            sameCharts(await driver.choose(page, t.sample), t.linuxRun(t.sample, 'csp'));
            const { styled, violations } = await page.evaluate(() => ({
                styled: getComputedStyle(document.querySelector('label.choose')).display !== 'inline',
                violations: window.violations,
            }));
            assert.ok(styled, 'the styles have not applied');
            assert.deepStrictEqual(violations, []);
        });
    });
    for (const [what, policy, cause] of [
        ['WebAssembly', "default-src 'self'; worker-src 'self'", /^The program could not be loaded/],
        ['a worker', "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'none'", /worker/],
    ]) {
        await underPolicy(t, policy, async (page) => {
            await t.check(`A policy that forbids ${what} gives a line naming the cause, and a choice gives it too`, async () => {
                await page.waitForFunction(() => !document.getElementById('failure').hidden);
                const line = await page.evaluate(() => document.getElementById('failure').textContent);
                assert.match(line, cause);
                const shown = await driver.choose(page, t.sample);
                assert.match(shown.line, cause);
                assert.deepStrictEqual([shown.alert, shown.charts], ['alert', []]);
                assert.doesNotMatch(await page.evaluate(() => document.getElementById('status').textContent), /Done/);
            });
        });
    }
};
