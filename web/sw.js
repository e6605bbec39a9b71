// The page's service worker: the game plays offline after its first visit.
// The build writes BUILD from the contents of the files below, so each build
// is a new worker with a cache of its own, filled whole at install, and the
// caches of earlier builds go when it takes over. Online, every file comes
// from the network (revalidated, so an unchanged file costs a 304) and
// nothing stale is ever served; the cache answers only when the network
// cannot.
const BUILD = '@DROPLET_BUILD@';
const CACHE = 'droplet-' + BUILD;
const FILES = ['droplet.html', 'droplet.js', 'droplet.wasm', 'droplet.data', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(f => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('droplet-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request, { cache: 'no-cache' }).catch(() =>
    caches.open(CACHE).then(cache => cache.match(request, { ignoreSearch: true }))
      .then(hit => hit || Response.error())));
});
