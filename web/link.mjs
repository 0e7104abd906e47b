// A slow shared link for the browser tests and the first-visit benchmark:
// the built folder served as web/serve.mjs serves it (the same files,
// precompressed copies and headers), but every response shares one
// downstream bandwidth and waits one round trip, the service worker's
// fetches too (the browser's own throttling does not reach the worker).
// It counts the bytes each file sent and can cut the network or damage a
// file, for the tests of a visit that goes wrong.
//
//   import { openLink } from "../../web/link.mjs";
//   const link = await openLink(dir, { kbps: 1600, latencyMs: 150 });
//   await page.goto(link.url);
//
// Options, all optional:
//   kbps        the link's rate in kilobits (1000 bits) a second, shared
//               fairly by all responses under way; 0 (default): unlimited
//   latencyMs   a round trip: a response's headers leave this long after its
//               request arrived; a new connection costs one more (default 0)
//   encodings   the precompressed copies offered, as in serve.mjs (default
//               ["br", "gzip"]; [] sends every file as it is)
//
// The link:
//   url              "http://127.0.0.1:PORT/"
//   now()            ms since the link opened: the clock of `log`
//   log              one entry per request, in the order they came:
//                    { path, status, encoding, size, sent, asked, first, end, done, damage }
//                    path without the query; size: the body's bytes as sent
//                    (compressed); sent: bytes of it sent so far; asked,
//                    first, end: when the request came, its headers left and
//                    it ended (null until then); done: the whole body went
//                    out; damage: null or how it was damaged
//   bytes()          { path: body bytes sent for it over all its requests }
//   total()          body bytes sent so far, all files
//   hold(match)      matching responses wait before their first byte ...
//   release(match)   ... until released by the same path, RegExp text or
//                    function (release(): all)
//   cut()            the network goes down: responses under way and held
//                    ones break off, new connections are dropped
//   mend()           the network comes back
//   damageOnce(match, how)   the next matching response is damaged, once:
//                    "flip"     one byte in the middle changed (sent whole,
//                               uncompressed, so only a checksum can tell)
//                    "truncate" the first half, sent as a complete response
//                    "break"    the connection drops after half the body
//   request(match)   promise of the first log entry matching (seen or next)
//   finished(match)  promise of the first matching entry sent in full
//   reset()          forgets the log and the counts (the clock runs on)
//   close()          promise; stops the server and breaks what is under way
//
// `match` is a path ("/pebblewick.wasm"), a RegExp tested on the path, or a
// function of the path. Headers do not count as bytes; requests travel up
// for free.
import { readFileSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { resolve } from "node:path";
import { find, notModifiedHeaders, unchanged } from "./serve.mjs";

const TICK_MS = 5;

function matcher(match) {
  if (match === undefined) return () => true;
  if (typeof match === "function") return match;
  if (match instanceof RegExp) return (path) => match.test(path);
  return (path) => path === match;
}

export async function openLink(dir, { kbps = 0, latencyMs = 0, encodings } = {}) {
  const root = resolve(dir);
  const start = performance.now();
  const now = () => performance.now() - start;
  const bytesPerMs = kbps > 0 ? (kbps * 1000) / 8 / 1000 : Infinity;

  let log = [];
  let down = false;
  const holds = [];         // paths held back: { key (the match given), test }
  const held = [];          // responses waiting for a release: { path, go, drop }
  const damages = [];       // { test, how }
  const sending = [];       // bodies under way: { entry, res, body, how }
  const sockets = new Set();
  const waiters = [];       // { test, finished, ok }
  const bodies = new Map(); // file -> { mtimeMs, size, data }

  function read(file) {
    const info = statSync(file);
    const known = bodies.get(file);
    if (known && known.mtimeMs === info.mtimeMs && known.size === info.size) return known.data;
    const data = readFileSync(file);
    bodies.set(file, { mtimeMs: info.mtimeMs, size: info.size, data });
    return data;
  }

  function settle() {
    for (let i = waiters.length - 1; i >= 0; i--) {
      const w = waiters[i];
      const entry = log.find((e) => w.test(e.path) && (!w.finished || e.done));
      if (entry) {
        waiters.splice(i, 1);
        w.ok(entry);
      }
    }
  }

  function finish(item, done) {
    const at = sending.indexOf(item);
    if (at >= 0) sending.splice(at, 1);
    item.entry.end = now();
    item.entry.done = done;
    settle();
  }

  // --- the pace: every TICK_MS the link's share of bytes goes out, split
  // evenly over the responses under way ---------------------------------------
  let budget = 0;
  let last = 0;
  let timer = null;
  function pump() {
    timer = null;
    const t = now();
    budget += (t - last) * bytesPerMs;
    last = t;
    while (budget >= 1 && sending.length > 0) {
      const share = Math.max(1, Math.floor(budget / sending.length));
      for (const item of [...sending]) {
        if (budget < 1) break;
        const { entry, res, body } = item;
        const limit = item.how === "break" ? Math.floor(body.length / 2) : body.length;
        const n = Math.min(share, limit - entry.sent, Math.floor(budget));
        if (n > 0) {
          res.write(body.subarray(entry.sent, entry.sent + n));
          entry.sent += n;
          budget -= n;
        }
        if (entry.sent >= limit) {
          if (item.how === "break") {
            res.socket?.destroy();
            finish(item, false);
          } else {
            res.end();
            finish(item, true);
          }
        }
      }
    }
    if (sending.length > 0) timer = setTimeout(pump, TICK_MS);
    else budget = 0;  // an idle link saves up nothing
  }

  function send(item) {
    const { entry, res, body } = item;
    if (bytesPerMs === Infinity) {
      const limit = item.how === "break" ? Math.floor(body.length / 2) : body.length;
      entry.sent = limit;
      if (item.how === "break") {
        res.write(body.subarray(0, limit), () => res.socket?.destroy());
        finish(item, false);
      } else {
        res.end(body);
        finish(item, true);
      }
      return;
    }
    sending.push(item);
    if (!timer) {
      last = now();
      timer = setTimeout(pump, TICK_MS);
    }
  }

  // --- one request -----------------------------------------------------------------
  function answer(req, res) {
    const path = new URL(req.url, "http://x").pathname;
    const entry = { path, status: 0, encoding: null, size: 0, sent: 0, asked: now(), first: null, end: null, done: false, damage: null };
    log.push(entry);
    settle();
    const fresh = !req.socket.linkUsed;
    req.socket.linkUsed = true;
    const wait = latencyMs * (fresh ? 2 : 1);

    let found = req.method === "GET" || req.method === "HEAD" ? find(root, path, req.headers["accept-encoding"], encodings) : null;
    let status = 200;
    let headers;
    let body = Buffer.alloc(0);
    let how = null;
    const damage = found && req.method === "GET" ? damages.findIndex((d) => d.test(path)) : -1;
    if (req.method !== "GET" && req.method !== "HEAD") {
      status = 405;
      headers = { Allow: "GET, HEAD", "Content-Type": "text/plain" };
      body = Buffer.from("only GET and HEAD\n");
    } else if (!found) {
      status = 404;
      headers = { "Content-Type": "text/plain" };
      body = Buffer.from("not found\n");
    } else if (damage >= 0) {
      // The file as it is, damaged, with no validator: a browser keeps no
      // damaged copy to revalidate later.
      how = damages.splice(damage, 1)[0].how;
      found = find(root, path, "", []);
      body = Buffer.from(read(found.file));
      if (how === "flip") body[body.length >> 1] ^= 0x5a;
      if (how === "truncate") body = body.subarray(0, body.length >> 1);
      headers = { ...found.headers, "Content-Length": body.length };
      delete headers.ETag;
    } else if (unchanged(req, found)) {
      status = 304;
      headers = notModifiedHeaders(found);
    } else {
      headers = found.headers;
      body = read(found.file);
    }
    if (req.method === "HEAD") body = Buffer.alloc(0);
    Object.assign(entry, { status, encoding: status === 200 ? found.encoding || null : null, size: body.length, damage: how });
    if (how) entry.encoding = null;

    const item = { entry, res, body, how };
    const go = () => {
      if (down || res.destroyed) {
        res.socket?.destroy();
        finish(item, false);
        return;
      }
      res.writeHead(status, headers);
      entry.first = now();
      send(item);
    };
    const later = () => {
      if (holds.some((h) => h.test(path))) {
        held.push({ path, go, drop: () => { res.socket?.destroy(); finish(item, false); } });
      } else go();
    };
    res.on("close", () => {
      if (entry.end === null) finish(item, false);
    });
    if (wait > 0) setTimeout(later, wait);
    else later();
  }

  const server = createServer(answer);
  server.on("connection", (socket) => {
    if (down) {
      socket.destroy();
      return;
    }
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(0, "127.0.0.1", ok);
  });

  const waitFor = (match, finished) =>
    new Promise((ok) => {
      waiters.push({ test: matcher(match), finished, ok });
      settle();
    });

  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    now,
    get log() {
      return log;
    },
    bytes() {
      const out = {};
      for (const e of log) out[e.path] = (out[e.path] || 0) + e.sent;
      return out;
    },
    total() {
      return log.reduce((sum, e) => sum + e.sent, 0);
    },
    hold(match) {
      holds.push({ key: match, test: matcher(match) });
    },
    release(match) {
      // What held a path releases it: the same path, a RegExp of the same
      // text or the same function; nothing releases all.
      const same = (key) =>
        match === undefined || key === match || (key instanceof RegExp && match instanceof RegExp && String(key) === String(match));
      for (let i = holds.length - 1; i >= 0; i--) if (same(holds[i].key)) holds.splice(i, 1);
      for (let i = held.length - 1; i >= 0; i--) {
        if (!holds.some((h) => h.test(held[i].path))) held.splice(i, 1)[0].go();
      }
    },
    cut() {
      down = true;
      for (const h of held.splice(0)) h.drop();
      for (const item of [...sending]) {
        item.res.socket?.destroy();
        finish(item, false);
      }
      for (const socket of sockets) socket.destroy();
    },
    mend() {
      down = false;
    },
    damageOnce(match, how) {
      if (!["flip", "truncate", "break"].includes(how)) throw new Error(`damageOnce: "${how}" is not flip, truncate or break`);
      damages.push({ test: matcher(match), how });
    },
    request: (match) => waitFor(match, false),
    finished: (match) => waitFor(match, true),
    reset() {
      log = [];
    },
    close() {
      for (const h of held.splice(0)) h.drop();
      const closed = new Promise((ok) => server.close(ok));
      for (const socket of sockets) socket.destroy();
      return closed;
    },
  };
}
