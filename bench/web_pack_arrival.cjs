// What a pack arriving in the background costs the game's main thread, in
// Debian's headless Chromium: while a finger moves a piece of the first
// picture-matching activity, and while it moves over the Pictures menu.
// The packs come through the tests' shared link (web/link.mjs, 9 Mbit/s,
// 40 ms, brotli), each held back until its window: first a window with
// nothing arriving, then one per pack let through (a small one, the largest,
// a middle one). For each window:
//   frames     the intervals between the page's frames (the game steps once
//              a frame): mean, 95th percentile, longest, and how many took
//              longer than two frames of 60 a second (33 ms)
//   long tasks the main thread's tasks over 50 ms: how many, the longest
//   touch      from a finger's move event to the next frame that sees it:
//              95th percentile and longest
//   work       the page's own spans (web/page.js): the checksum, joining
//              the pieces, writing the files into the program's file system,
//              handing the bytes to the offline copy, summed and longest
// with the CPU as it is and slowed 4 times (Chromium's own throttling, a
// phone's slower core).
//
// usage: scripts/build-web and tests/web/run (which installs playwright-core), then
//   NODE_PATH=~/.cache/pebblewick/npm/playwright-core-1.61.1+puppeteer-core-24.43.1+pngjs-7.0.0/node_modules \
//     taskset -c 2,3 node bench/web_pack_arrival.cjs [build/web]
// A report, never a test: the times depend on the machine.
"use strict";
const fs = require("node:fs");
const path = require("node:path");
const chromium = require("../web/chromium.cjs");
const game = require("../tests/web/game.cjs");

const SECONDS = 1000;
const LINK = { kbps: 9000, latencyMs: 40 };
// Let through after the one already asked for, in this order.
const LATER = ["item-3-1", "item-4-1"];
const ACTIVITY = { back: [[55, 492], [240, 161, 54]], sound: [[1025, 418], [89, 181, 175]] };
// Where the finger goes round: over a piece it carries (the activity), over
// the menu's empty sky (the menu).
const FINGER = {
  activity: { from: game.PIECES[0], centre: [260, 210], radius: 70 },
  menu: { from: [700, 610], centre: [700, 590], radius: 20 },
};

// The page's recorder: frames, long tasks, a finger's moves to the next
// frame, and the page's own spans, between start() and stop().
function recorder() {
  const r = { on: false, frames: [], long: [], moves: [], pending: [], spans: [] };
  let last = 0;
  const frame = (t) => {
    const now = performance.now();
    if (r.on && last) r.frames.push(t - last);
    last = t;
    if (r.on) for (const ts of r.pending.splice(0)) r.moves.push(now - ts);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  new PerformanceObserver((list) => {
    if (r.on) for (const e of list.getEntries()) r.long.push(e.duration);
  }).observe({ type: "longtask" });
  new PerformanceObserver((list) => {
    if (r.on) for (const e of list.getEntries()) r.spans.push([e.name, e.duration]);
  }).observe({ type: "measure" });
  window.addEventListener("touchmove", (e) => { if (r.on) r.pending.push(e.timeStamp); }, { capture: true, passive: true });
  r.start = () => {
    Object.assign(r, { on: true, frames: [], long: [], moves: [], pending: [], spans: [] });
  };
  r.stop = () => {
    r.on = false;
    return { frames: r.frames, long: r.long, moves: r.moves, spans: r.spans };
  };
  window.benchRecorder = r;
}

const pct = (xs, q) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(q * xs.length))] : 0);
const ms = (x) => x.toFixed(1);

function summary(what, seen) {
  const f = seen.frames;
  const mean = f.reduce((a, b) => a + b, 0) / (f.length || 1);
  const work = {};
  for (const [name, d] of seen.spans) {
    const w = (work[name] = work[name] || { sum: 0, max: 0, n: 0 });
    w.sum += d;
    w.max = Math.max(w.max, d);
    w.n++;
  }
  const spans = Object.entries(work).map(([n, w]) => `${n.replace(/^(pack|kept): /, "")} ${ms(w.sum)} (longest ${ms(w.max)}, x${w.n})`);
  console.log(`    ${what}: frames ${f.length}, mean ${ms(mean)}, p95 ${ms(pct(f, 0.95))}, longest ${ms(pct(f, 1))}, ` +
    `over 33 ms ${f.filter((x) => x > 33.4).length}; long tasks ${seen.long.length}` +
    `${seen.long.length ? " (longest " + ms(Math.max(...seen.long)) + ")" : ""}; ` +
    `touch to frame p95 ${ms(pct(seen.moves, 0.95))}, longest ${ms(pct(seen.moves, 1))}` +
    `${spans.length ? "; work ms: " + spans.join(", ") : ""}`);
}

// A finger going round until `until` resolves, then lifted where it began.
async function goRound(g, finger, until) {
  let done = false;
  until.then(() => { done = true; });
  await game.touch(g, "touchStart", [[1, finger.from]]);
  let a = 0;
  while (!done) {
    a += 0.25;
    const p = [finger.centre[0] + finger.radius * Math.cos(a), finger.centre[1] + finger.radius * Math.sin(a)];
    await game.touch(g, "touchMove", [[1, p]]);
    await g.page.waitForTimeout(16);
  }
  await game.touch(g, "touchMove", [[1, finger.from]]);
  await game.touch(g, "touchEnd", []);
}

async function run(browser, openLink, dir, where, slowdown) {
  const index = JSON.parse(fs.readFileSync(path.join(dir, "packs.json"), "utf8"));
  const file = (name) => "/" + index.packs.find((p) => p.name === name).file;
  const name = (file) => index.packs.find((p) => "/" + p.file === file).name;
  const free = ["home", "home-sounds", "shared", "item-1-1"].map(file);
  const link = await openLink(dir, LINK);
  const context = await browser.newContext({ viewport: game.VIEW, hasTouch: true });
  const page = await context.newPage();
  const g = { page };
  try {
    await page.raw.addInitScript(recorder);
    // Each by its own path, to be let through one by one.
    for (const p of index.packs) if (!free.includes("/" + p.file)) link.hold("/" + p.file);
    await page.raw.goto(link.url, { waitUntil: "commit" });
    await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 120 * SECONDS });
    await game.waitForColours(page, game.HOME, "the home scene", 30 * SECONDS);
    await Promise.all(free.map((f) => link.finished(f)));
    await game.tap(g, game.PICTURES_BUTTON);
    await game.waitForColours(page, game.PICTURES_MENU, "the Pictures menu", 30 * SECONDS);
    if (where === "activity") {
      await game.tap(g, game.FRUITS_BUTTON);
      await game.waitForColours(page, ACTIVITY, "the first activity", 30 * SECONDS);
    }
    await page.waitForTimeout(2 * SECONDS);
    await page.evaluate((later) => Module.pebblewickPacks.prefer(later.map((n) => n)), LATER);
    await (await page.cdp()).send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    console.log(`  ${where}, CPU slowed ${slowdown} x:`);

    const window = async (what, arrival) => {
      await page.evaluate(() => window.benchRecorder.start());
      await goRound(g, FINGER[where], arrival);
      summary(what, await page.evaluate(() => window.benchRecorder.stop()));
    };
    await window("nothing arriving", page.waitForTimeout(3 * SECONDS));
    for (let i = 0; i <= LATER.length; i++) {
      // The pack the page has asked for and the link holds back.
      const asked = link.log.find((e) => e.path.startsWith("/packs/") && e.first === null && e.end === null);
      if (!asked) {
        await window("nothing asked for (the page holds its background download)", page.waitForTimeout(3 * SECONDS));
        break;
      }
      const pack = name(asked.path);
      const before = await page.evaluate(() => Number(document.body.dataset.packs));
      let takenIn = true;
      const arrived = (async () => {
        await page.waitForTimeout(300);
        link.release(asked.path);
        await link.finished(asked.path);
        // Taken in (or, while an activity plays, held until it is over).
        await page.waitForFunction((n) => Number(document.body.dataset.packs) > n, before, { timeout: 4 * SECONDS, polling: 20 })
          .catch(() => { takenIn = false; });
        // and the offline copy takes it
        await page.waitForTimeout(700);
      })();
      const size = index.packs.find((p) => p.name === pack).size;
      await window(`${pack} (${(size / 1000).toFixed(0)} KB) arriving`, arrived);
      if (!takenIn) console.log(`    (${pack} came in full but was not taken in while the ${where} was on)`);
    }
    await (await page.cdp()).send("Emulation.setCPUThrottlingRate", { rate: 1 });
  } finally {
    await context.close();
    await link.close();
  }
}

async function main() {
  const dir = path.resolve(process.argv[2] || "build/web");
  const { openLink } = await import(path.join(__dirname, "..", "web", "link.mjs"));
  const browser = await chromium.launch();
  try {
    console.log(`a pack arriving in the background, over ${LINK.kbps / 1000} Mbit/s, ${LINK.latencyMs} ms (times in ms):`);
    for (const slowdown of [1, 4]) for (const where of ["menu", "activity"]) await run(browser, openLink, dir, where, slowdown);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
