// The page's service worker: keeps the files of one build so the game starts offline after the
// first visit. make_service_worker.py writes the build's file list and digest in place of the
// markers; a new build is a new cache, and the old one is dropped once the new one is in.
'use strict';
const CACHE = 'forgeline-@DIGEST@';
const FILES = @FILES@;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('forgeline-') && n !== CACHE).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page itself with or without its query (?seed=, ?fresh, ?script=) is the cached index.html;
// anything else the build does not hold (a test's script) goes to the network.
self.addEventListener('fetch', event => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  const inScope = url.pathname.startsWith(new URL('./', location).pathname);
  const name = url.pathname.endsWith('/') ? 'index.html' : url.pathname.split('/').pop();
  if (!inScope || !FILES.includes(name)) return;
  event.respondWith(caches.open(CACHE).then(cache =>
    cache.match(name).then(hit => hit || fetch(event.request))));
});
