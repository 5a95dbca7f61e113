// Served, after a first visit the page works offline: a second visit asks
// the network for nothing (but the browser's own check for a newer service
// worker), and with the network down it opens and gives the same charts.
'use strict';
const assert = require('assert');
const driver = require('../page_driver.js');
const { sameCharts, serve } = require('../harness.js');

module.exports = async function run(t) {
    const server = await serve(t.pageFolder);
    const context = await driver.newContext(t.browser);
    try {
        const root = `http://127.0.0.1:${server.address().port}/`;
        const first = await driver.open(context, root);
        await first.page.evaluate(() => navigator.serviceWorker.ready);
        await first.page.close();
        server.requests.length = 0;
        await t.check('A second visit asks the network for nothing but the service worker\'s own check', async () => {
            const { page } = await driver.open(context, root);
            sameCharts(await driver.choose(page, t.sample), t.linuxRun(t.sample, 'second-visit'));
            await page.close();
            assert.deepStrictEqual(server.requests.filter((r) => r !== '/sw.js'), []);
        });
        server.offline = true;
        await t.check('With the network down, the page opens and gives the sample\'s charts', async () => {
            const { page } = await driver.open(context, root);
            sameCharts(await driver.choose(page, t.sample), t.linuxRun(t.sample, 'offline'));
            await page.close();
        });
    } finally {
        await context.close();
        server.close();
    }
};
