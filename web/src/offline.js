// Served over HTTP(S), the page can be installed as an app (its manifest is
// linked only then: from disk the browser refuses to read it, with an
// error) and keeps its own files with a service worker (sw.js), so that it
// works offline after its first visit. The engine waits for it to take the
// page before it starts the program, so that the program's files pass
// through it and are kept without a second download; a service worker that
// is refused, fails or is slow costs the page only its use offline.
import { address } from './files.js';

const kWaitMs = 3000;

export function keptOffline() {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = address('manifest.webmanifest');
    document.head.append(manifest);
    const workers = navigator.serviceWorker;
    if (!workers || workers.controller) return Promise.resolve();
    return new Promise((resolve) => {
        const timer = setTimeout(resolve, kWaitMs);
        const done = () => {
            clearTimeout(timer);
            resolve();
        };
        workers.addEventListener('controllerchange', done, { once: true });
        workers.register('sw.js').then((registration) => {
            const installing = registration.installing || registration.waiting;
            // Already active but not this page's (a reload that bypassed it): it takes the next one.
            if (!installing) done();
            // An install that failed never takes the page.
            else installing.addEventListener('statechange', () => installing.state === 'redundant' && done());
        }, done);
    });
}
