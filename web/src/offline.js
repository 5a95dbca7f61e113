// Served over HTTP(S), the page keeps its own files with a service worker
// (sw.js), so that it works offline after its first visit. Registered once
// the program has loaded, so that the worker's copies come from the browser's
// cache rather than a second download. From disk there is none.
import { served } from './engine.js';

export function registerServiceWorker() {
    if (!served() || !('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(() => {
        // Without it the page works as before, only not offline.
    });
}
