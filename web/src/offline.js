// Served over HTTP(S), the page can be installed as an app (its manifest is
// linked only then: from disk the browser refuses to read it, with an
// error) and keeps its own files with a service worker (sw.js), so that it
// works offline after its first visit. The engine waits
// for it to take the page before it starts the program, so that the
// program's files pass through it and are kept without a second download;
// a service worker that is refused or slow only costs the page its use offline.
const kWaitMs = 3000;

import { address } from './files.js';

export function keptOffline() {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = address('manifest.webmanifest');
    document.head.append(manifest);
    const workers = navigator.serviceWorker;
    if (!workers) return Promise.resolve();
    if (workers.controller) return Promise.resolve();
    return new Promise((resolve) => {
        const timer = setTimeout(resolve, kWaitMs);
        workers.addEventListener('controllerchange', () => {
            clearTimeout(timer);
            resolve();
        }, { once: true });
        workers.register('sw.js').catch(() => {
            clearTimeout(timer);
            resolve();
        });
    });
}
