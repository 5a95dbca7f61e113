// Drives the built page in Debian's Chromium, headless, through puppeteer-core:
// opens it, chooses a picture as a user does, and waits for what it shows.
// Shared by the page's tests and its benchmark.
'use strict';
const fs = require('fs');
const path = require('path');
const url = require('url');
const puppeteer = require('puppeteer-core');

const kChromium = process.env.PINCHART_CHROMIUM || '/usr/bin/chromium';

async function launch() {
    return puppeteer.launch({
        executablePath: kChromium,
        headless: true,
        // The machine's sandbox may be unavailable to root; the page is our own.
        args: ['--no-sandbox', '--disable-gpu', '--js-flags=--max-old-space-size=4096'],
    });
}

// Opens the page at `address`, recording every request that it makes.
async function open(browser, address) {
    const page = await browser.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(address, { waitUntil: 'load' });
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Ready'));
    return { page, requests };
}

function fileAddress(folder) {
    return url.pathToFileURL(path.join(folder, 'index.html')).href;
}

// Chooses `file` in the page's file input; resolves to what the page then
// shows: the failure line, or each chart's name, SHA-256 and size, with the
// milliseconds from the choice to both save links.
async function choose(page, file) {
    return shown(page, 'change', async () => (await page.$('#picture')).uploadFile(file));
}

// Drops `paths` (files or folders) on the page as a user drags them from the
// desktop; resolves as Choose does.
async function drop(page, paths) {
    const session = await page.target().createCDPSession();
    const data = { items: [], files: paths, dragOperationsMask: 1 };
    return shown(page, 'drop', async () => {
        for (const type of ['dragEnter', 'dragOver', 'drop']) {
            await session.send('Input.dispatchDragEvent', { type, x: 20, y: 20, data });
        }
    });
}

// Does `act`, which raises `event` (the input's change or the page's drop),
// and waits until the page shows both save links or its failure line.
async function shown(page, event, act) {
    await page.evaluate((event) => {
        window.testTiming = new Promise((resolve) => {
            const target = event === 'change' ? document.getElementById('picture') : document;
            target.addEventListener(event, () => {
                const start = performance.now();
                const done = () => document.querySelectorAll('a[download]').length === 2 ||
                                   !document.getElementById('failure').hidden;
                const check = () => {
                    if (!done()) return;
                    observer.disconnect();
                    resolve(performance.now() - start);
                };
                const observer = new MutationObserver(check);
                observer.observe(document.body, { subtree: true, childList: true, attributes: true });
                check();  // the page's own listener ran first and may have shown its line already
            }, { once: true });
        });
    }, event);
    await act();
    const ms = await page.evaluate(() => window.testTiming);
    return page.evaluate(async (elapsed) => {
        const failure = document.getElementById('failure');
        const links = [...document.querySelectorAll('a[download]')];
        const charts = [];
        for (const link of links) {
            const bytes = await (await fetch(link.href)).arrayBuffer();
            const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
            charts.push({ name: link.download, size: bytes.byteLength,
                          sha256: [...digest].map((b) => b.toString(16).padStart(2, '0')).join('') });
        }
        return { ms: elapsed, line: failure.hidden ? null : failure.textContent, alert: failure.getAttribute('role'),
                 charts };
    }, ms);
}

module.exports = { launch, open, choose, drop, fileAddress };
