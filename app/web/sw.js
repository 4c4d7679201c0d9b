// The site's service worker: after one visit the page opens with no
// network. Every file of one build is kept in a cache named for the build's
// version; a new build's worker fills its own cache and, once it takes
// over, removes the old ones. The page itself is asked of the network
// first (so a new build is seen at once) and taken from the cache when the
// network does not answer; the versioned files never change, so the cache
// answers them.
'use strict';

const version = '@PIXED_WEB_VERSION@';
const cacheName = 'pixed-' + version;
// The page and every file it asks for (app/web/site.cmake lists them).
const files = ['./', ...'@PIXED_WEB_CACHED@'.split(' ').map((file) => file + '?v=' + version)];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('pixed-') && n !== cacheName)
          .map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() =>
      caches.open(cacheName).then((cache) => cache.match('./')).then((page) => page || Response.error())));
    return;
  }
  event.respondWith(caches.open(cacheName).then((cache) => cache.match(request))
      .then((kept) => kept || fetch(request)));
});
