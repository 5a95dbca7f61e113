// Drives the built page in Debian's Chromium or Firefox ESR, headless, through
// puppeteer-core (the DevTools protocol for Chromium, WebDriver BiDi for
// Firefox): opens it, chooses or drops a picture as a user does, waits for what
// it shows, and saves each chart through its link as a user does, into a
// downloads folder of the browser's own. Shared by the page's tests and its
// benchmark.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const url = require('url');
const puppeteer = require('puppeteer-core');

const kBrowsers = {
    chromium: process.env.PINCHART_CHROMIUM || '/usr/bin/chromium',
    firefox: process.env.PINCHART_FIREFOX || '/usr/bin/firefox-esr',
};
const kNames = Object.keys(kBrowsers);

// Starts `name` (chromium or firefox) with a downloads folder of its own;
// `noWasm` starts it with WebAssembly turned off (Chromium without its JIT,
// as Lockdown Mode runs a browser, has none); `debuggingPort` opens Chromium
// to another tool too (0: any free port). The browser's `downloads`
// and `name` ride on the returned object.
async function launch(name = 'chromium', { noWasm = false, debuggingPort = null } = {}) {
    const downloads = fs.mkdtempSync(path.join(os.tmpdir(), `pinchart-${name}-downloads-`));
    let browser;
    if (name === 'firefox') {
        browser = await puppeteer.launch({
            browser: 'firefox',
            executablePath: kBrowsers.firefox,
            headless: true,
            extraPrefsFirefox: {
                'browser.download.folderList': 2,
                'browser.download.dir': downloads,
                'browser.download.useDownloadDir': true,
                'browser.download.always_ask_before_handling_new_types': false,
                'browser.download.start_downloads_in_tmp_dir': false,
                'browser.download.manager.showWhenStarting': false,
                'browser.helperApps.neverAsk.saveToDisk': 'image/bmp,application/octet-stream',
                'javascript.options.wasm': !noWasm,
            },
        });
    } else {
        // A profile that lets the page save many files, as a user allows it
        // in the settings: Chromium otherwise holds back the later downloads of a tab.
        const profile = path.join(downloads, '.profile');
        fs.mkdirSync(path.join(profile, 'Default'), { recursive: true });
        fs.writeFileSync(path.join(profile, 'Default', 'Preferences'),
                         JSON.stringify({ profile: { default_content_setting_values: { automatic_downloads: 1 } } }));
        browser = await puppeteer.launch({
            executablePath: kBrowsers.chromium,
            headless: true,
            userDataDir: profile,
            downloadBehavior: { policy: 'allow', downloadPath: downloads },
            // The machine's sandbox may be unavailable to root; the page is our own.
            args: [...(debuggingPort === null ? [] : [`--remote-debugging-port=${debuggingPort}`]), '--no-sandbox', '--disable-gpu', '--js-flags=--max-old-space-size=4096' + (noWasm ? ' --jitless' : '')],
        });
    }
    browser.pinchart = { name, downloads };
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        fs.rmSync(downloads, { recursive: true, force: true });
    };
    return browser;
}

// A browser context of its own (its own caches and service workers), which
// saves into the browser's downloads folder too.
async function newContext(browser) {
    const { name, downloads } = browser.pinchart;
    const context = await browser.createBrowserContext(
        name === 'chromium' ? { downloadBehavior: { policy: 'allow', downloadPath: downloads } } : {});
    return context;
}

// Opens the page at `address` in `where` (a browser or a context of it),
// recording every request that it makes, and waits until it says it is
// ready (or, with `ready` false, until it has loaded).
async function open(where, address, { ready = true } = {}) {
    const page = await where.newPage();
    const requests = [];
    page.on('request', (request) => requests.push(request.url()));
    await page.goto(address, { waitUntil: 'load' });
    if (ready) await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Ready'));
    return { page, requests };
}

function fileAddress(folder) {
    return url.pathToFileURL(path.join(folder, 'index.html')).href;
}

// Chooses `file` in the page's file input; resolves to what the page then
// shows: the failure line, or each chart's name, SHA-256 and size as saved
// through its link, with the milliseconds from the choice to both save links
// (ms) and to both previews shown (previewMs).
// With `save` false the charts are not saved (only their names come back).
async function choose(page, file, { save = true } = {}) {
    return shown(page, 'change', async () => (await page.$('#picture')).uploadFile(file), save);
}

// Drops `paths` (files or folders) on the page as a user drags them from the
// desktop; resolves as choose does. Firefox's driver drops no folder.
async function drop(page, paths) {
    if (browserOf(page).name === 'firefox') {
        if (paths.some((p) => fs.statSync(p).isDirectory())) throw new Error('Firefox\'s driver drops no folder');
        const files = paths.map((p) => ({ name: path.basename(p), base64: fs.readFileSync(p).toString('base64') }));
        return shown(page, 'drop', () => page.evaluate((files) => {
            const data = new DataTransfer();
            for (const f of files) {
                const bytes = Uint8Array.from(atob(f.base64), (c) => c.charCodeAt(0));
                data.items.add(new File([bytes], f.name));
            }
            for (const type of ['dragenter', 'dragover', 'drop']) {
                document.body.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
            }
        }, files));
    }
    const session = await page.target().createCDPSession();
    const data = { items: [], files: paths, dragOperationsMask: 1 };
    return shown(page, 'drop', async () => {
        for (const type of ['dragEnter', 'dragOver', 'drop']) {
            await session.send('Input.dispatchDragEvent', { type, x: 20, y: 20, data });
        }
    });
}

function browserOf(page) {
    return page.browser().pinchart;
}

// Clicks the save link of `name` and waits for the browser to finish the
// download; resolves to the saved file's bytes. Chromium lets a click that
// follows a download closely come to nothing: a click that starts no
// download within a while is made again.
async function save(page, name) {
    const { downloads } = browserOf(page);
    const saved = () => fs.readdirSync(downloads).filter((f) => f !== '.profile');
    for (const f of saved()) fs.rmSync(path.join(downloads, f), { recursive: true, force: true });
    const link = await page.$(`a[download="${name}"]`);
    if (!link) throw new Error(`no save link for ${name}`);
    const deadline = Date.now() + 120000;
    let clicked = 0;
    for (;;) {
        const names = saved();
        const partial = names.some((f) => f.endsWith('.crdownload') || f.endsWith('.part') || f.startsWith('.'));
        if (!partial && names.includes(name)) return fs.readFileSync(path.join(downloads, name));
        if (names.length === 0 && Date.now() - clicked > 2000) {
            await link.click();
            clicked = Date.now();
        }
        if (Date.now() > deadline) throw new Error(`saving ${name} did not finish: ${names.join(', ') || 'nothing saved'}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
    }
}

function digest(bytes) {
    return crypto.createHash('sha256').update(bytes).digest('hex');
}

// Does `act`, which raises `event` (the input's change or the page's drop),
// and waits until the page shows both save links or its failure line.
async function shown(page, event, act, saveCharts = true) {
    await page.evaluate((event) => {
        window.testTiming = new Promise((resolve) => {
            const target = event === 'change' ? document.getElementById('picture') : document;
            target.addEventListener(event, () => {
                const start = window.testStart = performance.now();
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
    const { line, alert, names } = await page.evaluate(() => {
        const failure = document.getElementById('failure');
        return { line: failure.hidden ? null : failure.textContent, alert: failure.getAttribute('role'),
                 names: [...document.querySelectorAll('a[download]')].map((link) => link.download) };
    });
    // The previews settle first, so that the click lands on the link and not where it was.
    await page.waitForFunction(() => [...document.images].every((img) => img.complete));
    const previewMs = await page.evaluate(() => performance.now() - window.testStart);
    const charts = [];
    for (const name of names) {
        if (!saveCharts) {
            charts.push({ name });
            continue;
        }
        const bytes = await save(page, name);
        charts.push({ name, size: bytes.length, sha256: digest(bytes) });
    }
    return { ms, previewMs, line, alert, charts };
}

module.exports = { kNames, launch, newContext, open, choose, drop, save, fileAddress };
