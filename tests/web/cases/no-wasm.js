// In a browser with WebAssembly turned off (as iOS's Lockdown Mode does), the
// page says so in a line of its own, from disk and served, and a choice gets
// that line too: never "Ready", never "Done", never the picture's fault.
'use strict';
const assert = require('assert');
const driver = require('../page_driver.js');
const { serve } = require('../harness.js');

module.exports = async function run(t) {
    const browser = await driver.launch(t.browserName, { noWasm: true });
    const server = await serve(t.pageFolder);
    try {
        for (const [where, address] of [['from disk', driver.fileAddress(t.pageFolder)],
                                        ['served', `http://127.0.0.1:${server.address().port}/`]]) {
            await t.check(`Without WebAssembly, ${where}, the page and a choice say that the browser runs none`, async () => {
                const { page } = await driver.open(browser, address, { ready: false });
                await page.waitForFunction(() => !document.getElementById('failure').hidden);
                const status = await page.evaluate(() => document.getElementById('status').textContent);
                assert.doesNotMatch(status, /^(Ready|Done)/);
                const shown = await driver.choose(page, t.sample);
                assert.match(shown.line, /runs no WebAssembly/);
                assert.deepStrictEqual([shown.alert, shown.charts], ['alert', []]);
                await page.close();
            });
        }
    } finally {
        server.close();
        await browser.close();
    }
};
