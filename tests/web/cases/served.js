// From a static server, the page makes the same charts and asks for nothing
// outside its folder.
'use strict';
const driver = require('../page_driver.js');
const { checkRequests, sameCharts, serve } = require('../harness.js');

module.exports = async function run(t) {
    const server = await serve(t.pageFolder);
    try {
        const root = `http://127.0.0.1:${server.address().port}/`;
        const { page, requests } = await driver.open(t.browser, `${root}index.html`);
        await t.check('From a static server, the sample gives the same charts and nothing else is asked for', async () => {
            sameCharts(await driver.choose(page, t.sample), t.linuxRun(t.sample, 'served'));
            checkRequests(requests, root);
        });
        await page.close();
    } finally {
        server.close();
    }
};
