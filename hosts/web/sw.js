// Offline play: every file of the game is kept in a cache. Online, the network answers
// first (so a new build shows at the next load) and refreshes the cache; offline, the
// cache answers.
const CACHE = 'mergepaint-v2';
const FILES = ['./', 'index.html', 'mergepaint_web.js', 'mergepaint_web.wasm', 'mergepaint_web.data',
               'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'NOTICES.txt'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).catch(() => {}));
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, {ignoreSearch: true})));
});
