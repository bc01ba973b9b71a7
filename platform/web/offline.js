// The service worker of the browser edition: the page's files of one
// version, kept in a cache named by that version, so that the page starts
// without the network. The build writes the version (a hash of the files)
// and the list of files in place of the two markers below.
'use strict';

const VERSION = '@TARVIK_SITE_VERSION@';
const FILES = [@TARVIK_SITE_FILES@];
const CACHE = `tarvik-${VERSION}`;

// A new version is fetched whole into its own cache; the old one goes on
// serving its pages until none is open, so the files of two versions never mix.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('tarvik-') && name !== CACHE).map((name) => caches.delete(name)))));
});

// The page's own files come from this version's cache; anything else (and
// a file the cache lacks) from the network. The page itself is asked for by
// its folder, or with a link's fragment or query.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const address = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (address.origin !== scope.origin || !address.pathname.startsWith(scope.pathname)) return;
  let file = address.pathname.slice(scope.pathname.length) || 'index.html';
  if (!FILES.includes(file)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(file)).then((kept) => kept || fetch(request)));
});
