// The page's first visit as Lighthouse 12 sees it: the built page served by
// a plain static server on loopback (no compression), audited in Debian's
// Chromium on Lighthouse's phone profile and on its desktop one; prints each
// category's score, first contentful paint and the bytes transferred, then
// the time from opening the page to the sample's two charts on the phone
// profile's network and CPU (the page's own throttling of Chromium).
// npm ci --prefix bench && node bench/lighthouse.js <page folder> <sample picture>
'use strict';
const path = require('path');
const driver = require('../tests/web/page_driver.js');
const { serve } = require('../tests/web/harness.js');

const [pageFolder, sample] = process.argv.slice(2, 4).map((p) => path.resolve(p));
// Lighthouse's phone profile: its mobile network and 4 x slower CPU.
const kPhone = { download: 1638.4 * 1024 / 8, latency: 150 };

async function audit(lighthouse, desktop, port, server, address) {
    const config = desktop ? (await import('lighthouse/core/config/desktop-config.js')).default : undefined;
    const before = server.bytesSent;
    const { lhr } = await lighthouse(address, { port, output: 'json', logLevel: 'error' }, config);
    const score = (name) => Math.round(lhr.categories[name].score * 100);
    const audits = lhr.audits;
    console.log(`${desktop ? 'desktop' : 'mobile '}: performance ${score('performance')}, ` +
                `accessibility ${score('accessibility')}, best practices ${score('best-practices')}, ` +
                `SEO ${score('seo')}; FCP ${audits['first-contentful-paint'].displayValue}, ` +
                `LCP ${audits['largest-contentful-paint'].displayValue}, ` +
                `${Math.round(audits['total-byte-weight'].numericValue / 1024)} KiB transferred to the page; ` +
                `the server sent ${server.bytesSent - before} bytes in all (target <= 1,000,000)`);
    for (const [name, category] of Object.entries(lhr.categories)) {
        for (const ref of category.auditRefs) {
            const a = audits[ref.id];
            if (ref.weight > 0 && a.score !== null && a.score < 1 && name !== 'performance') console.log(`  ${name}: ${a.id}: ${a.title}`);
        }
    }
}

// From opening the page to both charts of the sample, on the phone profile:
// the server paces the link (the page's worker and service worker fetch too,
// which a page's own throttling would not slow), Chromium slows the page's
// CPU and its worker's.
async function sampleOnPhone(browser) {
    const server = await serve(pageFolder, { link: { bytesPerSecond: kPhone.download, latencyMs: kPhone.latency } });
    const address = `http://127.0.0.1:${server.address().port}/`;
    const context = await driver.newContext(browser);
    const page = await context.newPage();
    await page.emulateCPUThrottling(4);
    page.on('workercreated', (worker) => worker.client.send('Emulation.setCPUThrottlingRate', { rate: 4 }).catch(() => {}));
    await page.goto(address, { waitUntil: 'domcontentloaded' });
    const button = await page.$('#sample');
    if (button) await button.click();
    else await (await page.$('#picture')).uploadFile(sample);
    await page.waitForFunction(() => document.querySelectorAll('a[download]').length === 2, { timeout: 60000 });
    const ms = await page.evaluate(() => performance.now());
    console.log(`phone profile: the sample's charts ${(ms / 1000).toFixed(2)} s after opening the page ` +
                `(${button ? 'sample button' : 'the sample chosen at once'}; target <= 6 s)`);
    await context.close();
    server.close();
}

async function main() {
    const lighthouse = (await import('lighthouse')).default;
    const server = await serve(pageFolder);
    const browser = await driver.launch('chromium', { debuggingPort: 0 });
    try {
        const port = Number(new URL(browser.wsEndpoint()).port);
        const address = `http://127.0.0.1:${server.address().port}/`;
        await audit(lighthouse, false, port, server, address);
        await audit(lighthouse, true, port, server, address);
        await sampleOnPhone(browser);
    } finally {
        await browser.close();
        server.close();
    }
}

main().catch((error) => {
    console.log(error);
    process.exitCode = 1;
});
