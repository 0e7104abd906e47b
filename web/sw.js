// Keeps every file of this version of the game, so that after one visit it
// starts and plays with no network. A new version gets a cache of its own,
// filled completely before it takes over; the old one is then deleted.
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "pebblewick-" + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // Straight from the server, not from the browser's HTTP cache: an
      // older copy there would mix two versions.
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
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
  // The page's address may carry options (?scene=...): it is still the page.
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))),
  );
});
