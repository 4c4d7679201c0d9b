// The site's service worker: after one visit the page opens with no
// network. Every file of one build is kept in a cache named for the build's
// version; a new build's worker fills its own cache and, once it takes
// over, removes the old ones. The page itself is asked of the network
// first (so a new build is seen at once) and taken from the cache when the
// network does not answer; the versioned files never change, so the cache
// answers them.
//
// A server may answer with another build's file (it ignores ?v=, and a
// deploy copies the files one by one): each file is checked against the
// SHA-256 this build's list gives it (app/web/site.cmake writes them here)
// before it is kept, and one that differs fails the install, so that the
// worker and the cache of the build before stay until the server gives
// this build whole. The files are asked for past the browser's own cache,
// which may hold another build's file under this build's address.
'use strict';

const version = '@PIXED_WEB_VERSION@';
const cacheName = 'pixed-' + version;
// Each file the page asks for ('./' the page itself) and its SHA-256.
const hashes = JSON.parse('@PIXED_WEB_HASHES@');
const address = (file) => (file === './' ? file : file + '?v=' + version);

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file as this build made it, ready for the cache; rejects when the
// server gives anything else.
async function checked(file) {
  const response = await fetch(address(file), {cache: 'reload'});
  if (!response.ok) throw new Error(`${file}: the server answered ${response.status}`);
  const body = await response.arrayBuffer();
  const hash = hex(await crypto.subtle.digest('SHA-256', body));
  if (hash !== hashes[file]) throw new Error(`${file} is not this build's (${version}): another build's file on the server`);
  return new Response(body, {status: response.status, statusText: response.statusText, headers: response.headers});
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const files = Object.keys(hashes);
    const responses = await Promise.all(files.map(checked));
    const cache = await caches.open(cacheName);
    await Promise.all(files.map((file, i) => cache.put(address(file), responses[i])));
    await self.skipWaiting();
  })().catch(async (error) => {
    await caches.delete(cacheName);
    throw error;
  }));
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
