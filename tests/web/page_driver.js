// Drives the built page in Debian's Chromium, headless, through puppeteer-core:
// opens it, chooses a picture as a user does, and waits for what it shows.
// Shared by the page's tests and its benchmark.
'use strict';
const fs = require('fs');
const path = require('path');
const url = require('url');
const puppeteer = require('puppeteer-core');

const kChromium = process.env.PINCHART_CHROMIUM || '/usr/bin/chromium';

async function Launch() {
    return puppeteer.launch({
        executablePath: kChromium,
        headless: true,
        // The machine's sandbox may be unavailable to root; the page is our own.
        args: ['--no-sandbox', '--disable-gpu', '--js-flags=--max-old-space-size=4096'],
    });
}

// Opens the page at `address`, recording every request that it makes.
async function Open(browser, address) {
    const page = await browser.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(address, { waitUntil: 'load' });
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Ready'));
    return { page, requests };
}

function FileAddress(folder) {
    return url.pathToFileURL(path.join(folder, 'index.html')).href;
}

// Chooses `file` in the page's file input; resolves to what the page then
// shows: the failure line, or each chart's name, SHA-256 and size, with the
// milliseconds from the choice to both save links.
async function Choose(page, file) {
    await page.evaluate(() => {
        window.testTiming = new Promise((resolve) => {
            const input = document.getElementById('picture');
            input.addEventListener('change', () => {
                const start = performance.now();
                const done = () => document.querySelectorAll('a[download]').length === 2 ||
                                   !document.getElementById('failure').hidden;
                const observer = new MutationObserver(() => {
                    if (!done()) return;
                    observer.disconnect();
                    resolve(performance.now() - start);
                });
                observer.observe(document.body, { subtree: true, childList: true, attributes: true });
            }, { once: true });
        });
    });
    const input = await page.$('#picture');
    await input.uploadFile(file);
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

module.exports = { Launch, Open, Choose, FileAddress };
