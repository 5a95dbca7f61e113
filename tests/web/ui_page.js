// What the page's ui-* cases share: the page opened at a width and colour
// scheme, its charts as it shows them, axe-core's findings, and small BMPs.
'use strict';
const fs = require('fs');
const driver = require('./page_driver.js');
const { plainBmp } = require('./bmp_bases.js');

// Opens the page from disk at `width` CSS px in the `scheme` ('light' or
// 'dark'); resolves to the page, or to null where the browser cannot
// emulate the scheme (the case then says so).
async function openAt(t, { width = 390, height = 844, scheme = 'light' } = {}) {
    const { page } = await driver.open(t.browser, driver.fileAddress(t.pageFolder));
    await page.setViewport({ width, height });
    try {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    } catch (error) {
        if (scheme === 'light') return page;
        skipped(t, `the ${scheme} scheme`, error.message.split('\n')[0]);
        await page.close();
        return null;
    }
    return page;
}

// Waits until the page shows both save links or its failure line; resolves
// as the page driver's choice does: { line, charts: [{ name, size, sha256 }] }.
async function shownCharts(page) {
    await page.waitForFunction(() => document.querySelectorAll('a[download]').length === 2 ||
                                     !document.getElementById('failure').hidden);
    return page.evaluate(async () => {
        const failure = document.getElementById('failure');
        const charts = [];
        for (const link of document.querySelectorAll('a[download]')) {
            const bytes = await (await fetch(link.href)).arrayBuffer();
            const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
            charts.push({ name: link.download, size: bytes.byteLength,
                          sha256: [...digest].map((b) => b.toString(16).padStart(2, '0')).join('') });
        }
        return { line: failure.hidden ? null : failure.textContent, charts };
    });
}

// The bytes behind a link or image address of the page, as a Buffer.
async function bytesAt(page, address) {
    const base64 = await page.evaluate(async (href) => {
        const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        return btoa(text);
    }, address);
    return Buffer.from(base64, 'base64');
}

const kAxe = require.resolve('axe-core/axe.min.js');

// axe-core's violations on the page as it stands, one line each.
async function axeViolations(page) {
    if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
        await page.evaluate(fs.readFileSync(kAxe, 'utf8'));
    }
    const violations = await page.evaluate(async () =>
        (await window.axe.run(document, { resultTypes: ['violations'] })).violations);
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

// Drops `bytes` as a file called `name` on the page, as a drag from the
// desktop ends, through the page's own drop handler. Unlike the file input,
// it leaves Firefox's keyboard working (there, keys activate no control once
// a file has been set on an input).
async function dropFile(page, name, bytes) {
    await page.evaluate((fileName, base64) => {
        const text = atob(base64);
        const data = Uint8Array.from(text, (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([data], fileName));
        document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, name, Buffer.from(bytes).toString('base64'));
}

// Says that `what` is not checked in this browser, and why.
function skipped(t, what, why) {
    console.log(`skipped (${t.browserName}): ${what}: ${why}`);
}

// A 24-bit bottom-up BMP of `width` x `height` in one grey.
function bmp24(width, height, grey = 0x90) {
    const stride = Math.ceil((width * 3) / 4) * 4;
    const bytes = plainBmp(width, height, 24, stride * height);
    for (let y = 0; y < height; ++y) bytes.fill(grey, 54 + y * stride, 54 + y * stride + width * 3);
    return bytes;
}

module.exports = { openAt, shownCharts, bytesAt, axeViolations, dropFile, skipped, bmp24 };
