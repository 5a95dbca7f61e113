// The page's service worker: keeps the page's own files, so that once it has
// been opened it works offline and a second visit takes nothing from the
// network. A file whose address carries a digest of its bytes is taken from
// the browser's cache when there (the page has just loaded it: no second
// download); the others are checked with the server first. A new page comes
// with a new cache name, and the old cache goes.
'use strict';
const kCache = '@CACHE@';
const kFiles = @FILES@;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(kCache)
        .then((cache) => cache.addAll(kFiles.map((file) =>
            new Request(file, { cache: file.includes('?v=') ? 'force-cache' : 'no-cache' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('pinchart-') && name !== kCache)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    const scope = new URL(self.registration.scope);
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
    const name = url.pathname.slice(scope.pathname.length) + url.search;
    const file = name === '' || name === 'index.html' || name.startsWith('?') ? 'index.html' : name;
    if (!kFiles.includes(file)) return;
    event.respondWith(caches.open(kCache)
        .then((cache) => cache.match(file))
        .then((kept) => kept || fetch(request)));
});
