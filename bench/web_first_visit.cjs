// A family's first visit to the browser version on a phone's connection:
// the built folder served through one slow link that every response shares,
// the service worker's included (web/link.mjs), with brotli, in Debian's
// headless Chromium. For each link, several fresh visits:
//   home      the first home frame (the page's dataset.started), from the
//             address being asked for, and the bytes that crossed before it
//   menu      from a touch on the Pictures button, made as soon as home is
//             drawn, until the Pictures menu shows
//   offline   until the page says everything is kept for offline play
//             (dataset.offline; a page without it: its worker has taken over)
//   total     bytes of the whole first visit, beside the sum of the distinct
//             files' compressed sizes, and the files sent more than once
//   second    a second visit (a reload): its first home frame and its bytes
// Then, on the slow link, an activity opened from the menu 20 s into a first
// visit: from the touch on its item until it shows.
//
// usage: scripts/build-web and tests/web/run (which installs playwright-core), then
//   NODE_PATH=~/.cache/pebblewick/npm/playwright-core-1.61.1+puppeteer-core-24.43.1+pngjs-7.0.0/node_modules \
//     taskset -c 2,3 node bench/web_first_visit.cjs [build/web] [RUNS]
// A report, never a test: the times depend on the machine.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const chromium = require("../web/chromium.cjs");
const game = require("../tests/web/game.cjs");

const LINKS = [
  { name: "1.6 Mbit/s, 150 ms", kbps: 1600, latencyMs: 150 },
  { name: "9 Mbit/s, 40 ms", kbps: 9000, latencyMs: 40 },
];
// The first activity of the Pictures menu, as it opens: its back and sound
// buttons.
const ACTIVITY = { back: [[55, 492], [240, 161, 54]], sound: [[1025, 418], [89, 181, 175]] };
const SECONDS = 1000;

const started = (page) => page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 300 * SECONDS, polling: 20 });
// A page that delivers in packs says when everything is kept (dataset.offline);
// an older one is ready when its worker, which kept every file, is active.
const offline = (page, packs) =>
  page.waitForFunction(
    (packs) => (packs ? document.body.dataset.offline === "1" : navigator.serviceWorker.controller !== null && window.pwWorkerReady === true),
    packs, { timeout: 600 * SECONDS, polling: 50 });

async function newPage(browser) {
  const context = await browser.newContext({ viewport: game.VIEW, hasTouch: true });
  const page = await context.newPage();
  // A page without its own signal is offline-ready when its worker is active.
  await page.raw.addInitScript(() => {
    if ("serviceWorker" in navigator) navigator.serviceWorker.ready.then(() => { window.pwWorkerReady = true; });
  });
  return { context, page };
}

// One first visit and the second visit after it.
async function visit(browser, openLink, dir, speed) {
  const link = await openLink(dir, speed);
  const g = await newPage(browser);
  const r = {};
  try {
    const t0 = link.now();
    await g.page.raw.goto(link.url, { waitUntil: "commit" });
    await started(g.page);
    r.home = link.now() - t0;
    r.homeBytes = link.total();
    r.homeFiles = link.log.filter((e) => e.sent > 0).map((e) => `${e.path} ${(e.sent / 1000).toFixed(0)}${e.done ? "" : "/" + (e.size / 1000).toFixed(0)}`);
    await game.waitForColours(g.page, game.HOME, "the home scene", 30 * SECONDS);
    const touched = link.now();
    await game.tap(g, game.PICTURES_BUTTON);
    await game.waitForColours(g.page, game.PICTURES_MENU, "the Pictures menu", 120 * SECONDS);
    r.menu = link.now() - touched;
    await g.page.keyboard.press("Escape");
    await offline(g.page, fs.existsSync(path.join(dir, "packs.json")));
    r.offline = link.now() - t0;
    // Whatever was still on its way when the page said so.
    await g.page.waitForTimeout(2 * SECONDS);
    r.total = link.total();
    const sizes = {};
    const sent = {};
    for (const e of link.log) {
      if (e.status === 200 && e.done) sizes[e.path] = Math.max(sizes[e.path] || 0, e.size);
      if (e.status === 200) sent[e.path] = (sent[e.path] || 0) + 1;
    }
    r.distinct = Object.values(sizes).reduce((a, b) => a + b, 0);
    r.twice = Object.entries(sent).filter(([, n]) => n > 1).map(([p, n]) => `${p} x${n}`);
    r.files = Object.keys(sizes).length;
    link.reset();
    const t1 = link.now();
    await g.page.raw.reload({ waitUntil: "commit" });
    await started(g.page);
    r.second = link.now() - t1;
    r.secondBytes = link.total();
  } finally {
    await g.context.close();
    await link.close();
  }
  return r;
}

// An activity opened from the menu 20 s into a first visit.
async function lateActivity(browser, openLink, dir, speed) {
  const link = await openLink(dir, speed);
  const g = await newPage(browser);
  try {
    const t0 = link.now();
    await g.page.raw.goto(link.url, { waitUntil: "commit" });
    await started(g.page);
    await game.waitForColours(g.page, game.HOME, "the home scene", 30 * SECONDS);
    const wait = 20 * SECONDS - (link.now() - t0);
    if (wait > 0) await g.page.waitForTimeout(wait);
    const at = link.now() - t0;
    await game.tap(g, game.PICTURES_BUTTON);
    await game.waitForColours(g.page, game.PICTURES_MENU, "the Pictures menu", 60 * SECONDS);
    const touched = link.now();
    await game.tap(g, game.FRUITS_BUTTON);
    await game.waitForColours(g.page, ACTIVITY, "the first activity", 120 * SECONDS);
    return { at, plays: link.now() - touched, bytes: link.total() };
  } finally {
    await g.context.close();
    await link.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const s = (ms) => (ms / 1000).toFixed(2) + " s";
const mb = (n) => (n / 1e6).toFixed(3) + " MB";

async function main() {
  const dir = path.resolve(process.argv[2] || "build/web");
  const runs = Number(process.argv[3] || 3);
  const { openLink } = await import(path.join(__dirname, "..", "web", "link.mjs"));
  const browser = await chromium.launch();
  try {
    for (const speed of LINKS) {
      const rs = [];
      for (let i = 0; i < runs; i++) rs.push(await visit(browser, openLink, dir, speed));
      const m = (k) => median(rs.map((r) => r[k]));
      console.log(`first visit over ${speed.name}, brotli (median of ${runs}; each run: ${rs.map((r) => s(r.home)).join(", ")}):`);
      console.log(`  first home frame ${s(m("home"))}, ${mb(m("homeBytes"))} before it (KB, first run: ${rs[0].homeFiles.join(", ")})`);
      console.log(`  a touch on a category opens its menu in ${s(m("menu"))}`);
      console.log(`  offline-ready at ${s(m("offline"))}`);
      console.log(`  total ${mb(m("total"))} for ${rs[0].files} files of ${mb(rs[0].distinct)} compressed ` +
        `(${(m("total") / rs[0].distinct).toFixed(3)} x); sent more than once: ${rs[0].twice.join(", ") || "none"}`);
      console.log(`  second visit: first home frame ${s(m("second"))}, ${mb(m("secondBytes"))}`);
    }
    const late = [];
    for (let i = 0; i < runs; i++) late.push(await lateActivity(browser, openLink, dir, LINKS[0]));
    console.log(`an activity opened from the menu ${s(median(late.map((r) => r.at)))} into a first visit over ` +
      `${LINKS[0].name}: it shows ${s(median(late.map((r) => r.plays)))} after the touch ` +
      `(each run: ${late.map((r) => s(r.plays)).join(", ")})`);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
