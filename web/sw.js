// The page's service worker: keeps the page's own files, so that once it has
// been opened it works offline and a second visit takes nothing from the
// network. It is installed before the page starts its program (web/src/
// offline.js): what the page showed with is fetched again at install, from
// the browser's cache where its address carries a digest of its bytes (the
// page has just loaded it: no second download); the program, its worker and
// its faces are kept as they pass through. A new page comes with a new cache
// name, and the old cache goes.
'use strict';
const kCache = '@CACHE@';
const kFiles = @FILES@;
const kAtInstall = @INSTALL@;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(kCache)
        .then((cache) => cache.addAll(kAtInstall.map((file) =>
            new Request(file, { cache: file.includes('?v=') ? 'force-cache' : 'no-cache' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('pinchart-') && name !== kCache)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

async function answer(file, request) {
    const cache = await caches.open(kCache);
    const kept = await cache.match(file);
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) await cache.put(file, response.clone());
    return response;
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const scope = new URL(self.registration.scope);
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
    const name = url.pathname.slice(scope.pathname.length) + url.search;
    const file = name === '' || name === 'index.html' || name.startsWith('?') ? 'index.html' : name;
    if (kFiles.includes(file)) event.respondWith(answer(file, request));
});
