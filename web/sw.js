// Keeps every file of this version of the game, so that after one visit it
// starts and plays with no network.
//
// A first visit downloads each file once: the page fetches what it needs
// and, in the background, the rest, and keeps each file here as it has it
// (web/page.js, keepOffline). The worker fetches nothing of its own then.
// A new version, found while an older one is kept, gets a cache of its own,
// filled completely from the server before it takes over (the older copy
// serves the page meanwhile); the old one is then deleted.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "pebblewick-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => {
        const older = keys.some((k) => k.startsWith("pebblewick-") && k !== CACHE);
        return caches.open(CACHE).then((cache) =>
          // Straight from the server, not from the browser's HTTP cache: an
          // older copy there would mix two versions.
          older ? cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))) : null);
      })
      // A copy that could not be filled (a file missing on the server, the
      // network gone) goes: nothing else would delete it. The page asks for
      // the new version again at its next start.
      .catch((e) => caches.delete(CACHE).then(() => { throw e; }))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("pebblewick-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  // A pack the page refused (damaged on the way) is asked for again past
  // any copy, straight from the server.
  if (event.request.cache === "reload") return;
  // The page's address may carry options (?scene=...): it is still the page.
  // (Looked up without opening the cache: a fetch still under way when a
  // newer version has taken over and deleted this copy must not make it again.)
  event.respondWith(
    caches.match(event.request, { cacheName: CACHE, ignoreSearch: true }).then((hit) => hit || fetch(event.request)),
  );
});

// The page asks which version serves it: it keeps what it fetched only in
// the copy of its own version. A page served by an older version asks a
// waiting new one to take over (web/page.js): its own request at install
// may have been dropped.
self.addEventListener("message", (event) => {
  if (event.data === "version" && event.ports[0]) event.ports[0].postMessage({ version: VERSION });
  if (event.data === "take over") self.skipWaiting();
});
