// The file server as a host would run it (web/serve.mjs), the compressed
// copies the build writes (web/compress.mjs) and the slow shared link the
// delivery tests and the first-visit benchmark stand on (web/link.mjs), with
// node's own HTTP client: no browser, a few seconds.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const crypto = require("node:crypto");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");

const WEB = path.join(__dirname, "..", "..", "web");
let dir;
let serve;
let openLink;
let compressFolder;

// A page's text (compresses well), a program (.wasm) and pictures' bytes
// (do not compress), in a folder of their own.
const TEXT = Buffer.from("the child drags the matching picture onto its faded copy\n".repeat(4000));
const NOISE = crypto.randomBytes(150000);

before(async () => {
  ({ serve } = await import(path.join(WEB, "serve.mjs")));
  ({ openLink } = await import(path.join(WEB, "link.mjs")));
  ({ compressFolder } = await import(path.join(WEB, "compress.mjs")));
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "pw-link-"));
  fs.writeFileSync(path.join(dir, "index.html"), TEXT);
  fs.writeFileSync(path.join(dir, "game.wasm"), TEXT.subarray(0, 100000));
  fs.mkdirSync(path.join(dir, "packs"));
  fs.writeFileSync(path.join(dir, "packs", "pictures.pack"), NOISE);
  // A copy left from an older build whose file is gone.
  fs.writeFileSync(path.join(dir, "old.js.br"), "stale");
  await compressFolder(dir);
});

after(() => fs.rmSync(dir, { recursive: true, force: true }));

// One GET with node's client: status, headers and the body as it came (not
// decoded), or the error that ended it.
function get(url, headers = {}, agent = undefined) {
  return new Promise((ok) => {
    const req = http.get(url, { headers, agent }, (res) => {
      const parts = [];
      res.on("data", (c) => parts.push(c));
      res.on("end", () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
      res.on("error", (error) => ok({ error }));
      res.on("aborted", () => ok({ error: new Error("aborted") }));
    });
    req.on("error", (error) => ok({ error }));
  });
}

function decode(r) {
  const e = r.headers["content-encoding"];
  return e === "br" ? zlib.brotliDecompressSync(r.body) : e === "gzip" ? zlib.gunzipSync(r.body) : r.body;
}

test("the build's compressed copies: beside each file that they make smaller, none left of a file gone", () => {
  const names = fs.readdirSync(dir, { recursive: true }).sort();
  for (const name of ["index.html.br", "index.html.gz", "game.wasm.br", "game.wasm.gz"]) assert.ok(names.includes(name), name);
  assert.ok(!names.some((n) => n.startsWith(path.join("packs", "pictures.pack") + ".")), "random bytes get no copy");
  assert.ok(!names.includes("old.js.br"), "the copy of a file that is gone is removed");
  assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(dir, "index.html.br"))), TEXT);
  assert.deepEqual(zlib.gunzipSync(fs.readFileSync(path.join(dir, "index.html.gz"))), TEXT);
});

test("the server sends what the browser accepts, with its encoding, Vary and type", async () => {
  for (const offered of [undefined, []]) {
    const server = await serve(dir, 0, { encodings: offered });
    const base = `http://127.0.0.1:${server.address().port}`;
    try {
      const cases = [
        // [path, Accept-Encoding, encoding sent, type]
        ["/", "gzip, deflate, br", "br", "text/html; charset=utf-8"],
        ["/index.html", "gzip", "gzip", "text/html; charset=utf-8"],
        ["/index.html", "br;q=0, gzip", "gzip", "text/html; charset=utf-8"],
        ["/index.html", "", undefined, "text/html; charset=utf-8"],
        ["/game.wasm", "br", "br", "application/wasm"],
        ["/packs/pictures.pack?v=2", "br, gzip", undefined, "application/octet-stream"],
      ];
      for (const [file, accept, encoding, type] of cases) {
        const r = await get(base + file, { "accept-encoding": accept });
        const what = `${file} for "${accept}"${offered ? " offering none" : ""}`;
        assert.equal(r.status, 200, what);
        assert.equal(r.headers["content-encoding"], offered ? undefined : encoding, what);
        assert.equal(r.headers["content-type"], type, what);
        assert.equal(Number(r.headers["content-length"]), r.body.length, what);
        const compressible = !file.startsWith("/packs");
        assert.equal(r.headers.vary, compressible && !offered ? "Accept-Encoding" : undefined, what);
        const raw = fs.readFileSync(path.join(dir, file === "/" ? "index.html" : file.split("?")[0]));
        assert.deepEqual(decode(r), raw, what);
      }
      for (const missing of ["/nothing.js", "/index.html.br", "/../" + path.basename(dir) + "/index.html", "/%2e%2e/x", "/%zz"]) {
        assert.equal((await get(base + missing)).status, 404, missing);
      }
      // The browser's revalidation of the copy it has: no body.
      const first = await get(base + "/game.wasm", { "accept-encoding": "br" });
      const again = await get(base + "/game.wasm", { "accept-encoding": "br", "if-none-match": first.headers.etag });
      assert.equal(again.status, 304);
      assert.equal(again.body.length, 0);
      const other = await get(base + "/game.wasm", { "accept-encoding": "", "if-none-match": first.headers.etag });
      assert.equal(other.status, offered ? 304 : 200, "another encoding is another copy");
    } finally {
      server.close();
    }
  }
});

test("the link: every response shares one rate; bytes are counted per file as they crossed", async () => {
  const link = await openLink(dir, { kbps: 4000, latencyMs: 20 });
  try {
    const agent = new http.Agent({ keepAlive: true, maxSockets: 6 });
    const [small, big] = await Promise.all([
      get(link.url + "game.wasm", { "accept-encoding": "identity" }, agent),
      get(link.url + "packs/pictures.pack", {}, agent),
      link.finished("/game.wasm").then(() => link.bytes()["/packs/pictures.pack"]).then((n) => (link.sentWithSmall = n)),
    ]);
    assert.equal(small.body.length, 100000);
    assert.equal(big.body.length, NOISE.length);
    // Shared fairly: when the smaller file is through, the bigger one has
    // had about as many bytes.
    const ratio = link.sentWithSmall / 100000;
    assert.ok(ratio > 0.8 && ratio < 1.25, `the other response had ${link.sentWithSmall} bytes meanwhile`);
    await get(link.url + "index.html", { "accept-encoding": "br" }, agent);
    const br = fs.statSync(path.join(dir, "index.html.br")).size;
    assert.deepEqual(link.bytes(), { "/game.wasm": 100000, "/packs/pictures.pack": NOISE.length, "/index.html": br });
    assert.equal(link.total(), 100000 + NOISE.length + br);
    assert.deepEqual(link.log.map((e) => [e.path, e.status, e.encoding, e.done]), [
      ["/game.wasm", 200, null, true],
      ["/packs/pictures.pack", 200, null, true],
      ["/index.html", 200, "br", true],
    ]);
    for (const e of link.log) assert.ok(e.asked <= e.first && e.first <= e.end, `${e.path} in order`);
    link.reset();
    assert.equal(link.total(), 0);
    agent.destroy();
  } finally {
    await link.close();
  }
});

test("the link holds a file until released, and cuts the network and mends it", async () => {
  const link = await openLink(dir, { kbps: 4000 });
  try {
    link.hold(/\.pack$/);
    const pack = get(link.url + "packs/pictures.pack");
    assert.equal((await get(link.url + "index.html")).status, 200, "other files still come");
    const waiting = await link.request("/packs/pictures.pack");
    assert.equal(waiting.first, null, "the held file has not started");
    link.release(/\.pack$/);
    assert.deepEqual((await pack).body, NOISE);

    // Cut halfway through a file: it breaks off, and nothing comes until mended.
    const broken = get(link.url + "packs/pictures.pack");
    await new Promise((ok) => setTimeout(ok, 100));
    link.cut();
    assert.ok((await broken).error, "the file under way breaks off");
    const entry = link.log[link.log.length - 1];
    assert.ok(!entry.done && entry.sent > 0 && entry.sent < NOISE.length, `${entry.sent} bytes before the cut`);
    assert.ok((await get(link.url + "index.html")).error, "no answer while the network is down");
    link.mend();
    assert.equal((await get(link.url + "index.html")).status, 200);
  } finally {
    await link.close();
  }
});

test("the link damages a file once, as each kind of fault: then the file comes whole", async () => {
  const link = await openLink(dir, { kbps: 8000 });
  try {
    const raw = fs.readFileSync(path.join(dir, "game.wasm"));
    for (const how of ["flip", "truncate", "break"]) {
      link.damageOnce("/game.wasm", how);
      const r = await get(link.url + "game.wasm", { "accept-encoding": "br" });
      if (how === "break") {
        assert.ok(r.error, "the connection drops");
      } else {
        assert.equal(r.headers["content-encoding"], undefined, how);
        assert.equal(r.headers.etag, undefined, how);
        if (how === "flip") {
          assert.equal(r.body.length, raw.length);
          assert.equal(r.body.filter((b, i) => b !== raw[i]).length, 1, "one byte differs");
        } else {
          assert.deepEqual(r.body, raw.subarray(0, raw.length / 2));
        }
      }
      const whole = await get(link.url + "game.wasm", { "accept-encoding": "br" });
      assert.deepEqual(decode(whole), raw, `after "${how}" the file comes whole`);
    }
    assert.deepEqual(link.log.map((e) => e.damage), ["flip", null, "truncate", null, "break", null]);
    assert.throws(() => link.damageOnce("/game.wasm", "lose"), /not flip, truncate or break/);
  } finally {
    await link.close();
  }
});
