// The browser version in one browser engine (ENGINE: chromium, firefox or
// webkit, opened by web/engines.cjs), driven as a child would use it: real
// touch events where the driver has them (one finger, a drag, two fingers
// at once; the mouse where it has none), the browser's back button, a
// hidden page, a lost WebGL context, and a reload with the network cut.
// What the game shows is checked in the page's pixels; no game started
// here may say a warning or an error on the console.
//
// Run by tests/web/run once per engine: WEB_DIR is the built page,
// SHOT_DIR gets a picture of each category's first activity.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { PNG } = require("pngjs");
const engines = require("../../web/engines.cjs");
const game = require("./game.cjs");
const { VIEW, HOME, PICTURES_BUTTON, PICTURES_MENU, FRUITS_BUTTON, PIECES, PLACE, AROUND_PLACE } = game;
const { toPage, colours, near, waitForColours, touch, tap, drag, around, changed } = game;

const ENGINE = process.env.ENGINE || "chromium";
const WEB_DIR = process.env.WEB_DIR;
const SHOT_DIR = process.env.SHOT_DIR;
let server;
let base;
let browser;
// What this engine's driver can do beyond the common set (web/engines.cjs).
const can = engines.capabilities(ENGINE);

before(async () => {
  assert.ok(WEB_DIR && fs.existsSync(path.join(WEB_DIR, "index.html")), "WEB_DIR must hold the built page");
  const { serve } = await import(path.join(__dirname, "..", "..", "web", "serve.mjs"));
  server = await serve(WEB_DIR, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  // Each engine's own flags hold sound until the first gesture, as on a tablet.
  browser = await engines.launch(ENGINE);
  // A page of another context stays open, as a browser with other tabs has:
  // in Chromium with none, a reload did not find a new version of the
  // offline worker within 30 s (left for whoever looks at the worker).
  if (ENGINE === "chromium") await (await browser.newContext()).newPage();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// Lines the browser itself writes about the page, not the game's own.
const BROWSER_NOTICES = [
  // Chromium's software GL on pixels read back (the tests' screenshots).
  /^\[\.WebGL-\w+\]GL Driver Message \(OpenGL, Performance/,
  // Chromium on the audio node SDL's audio output is built on.
  /^The ScriptProcessorNode is deprecated/,
];

// What the console showed, and what of it is a warning or an error: none
// may come from the game or its page.
function listen(page) {
  const log = [];
  const loud = [];
  page.on("console", (m) => {
    log.push(m.text());
    const notice = BROWSER_NOTICES.some((n) => n.test(m.text()));
    if ((m.type() === "warning" || m.type() === "error") && !notice) loud.push(`${m.type()}: ${m.text()}`);
  });
  page.on("pageerror", (e) => {
    log.push("page error: " + e.message);
    loud.push("page error: " + e.message);
  });
  return { log, loud };
}

// Opens the game in a fresh touch-screen context; `query` is the address's
// options (scene, seed, set).
async function openGame(query = "", view = VIEW, more = {}) {
  const context = await browser.newContext({ viewport: view, hasTouch: true, ...more });
  const page = await context.newPage();
  const { log, loud } = listen(page);
  await page.goto(base + (query ? "?" + query : ""));
  await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
  return { context, page, log, loud };
}

// Runs `body(g)` on a game opened as openGame does, then closes it; what
// it played must have said no warning or error.
async function play(query, view, more, body) {
  const g = await openGame(query, view, more);
  try {
    await body(g);
  } finally {
    await g.context.close();
  }
  assert.deepEqual(g.loud, [], "nothing on the console is a warning or an error");
}

// Hides or shows the page as another tab or the tablet's home button would.
// (Headless Chromium keeps every page visible, so the page is told the way
// the browser tells it: its visibility changes and the event fires.)
async function setHidden(page, hidden) {
  await page.evaluate((hidden) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hidden });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hidden ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// What reaches the loudspeaker over a third of a second: the audio
// context's state and the loudest sample the game's mixer sent.
async function hear(page) {
  return page.evaluate(async () => {
    const sdl = Module.SDL2;
    const ctx = sdl.audioContext;
    if (!window.testEar) {
      window.testEar = ctx.createAnalyser();
      window.testEar.fftSize = 2048;
      sdl.audio.scriptProcessorNode.connect(window.testEar);
    }
    const samples = new Float32Array(2048);
    let peak = 0;
    for (let i = 0; i < 6; i++) {
      await new Promise((r) => setTimeout(r, 60));
      // A context that does not run sends nothing, whatever its ear still holds.
      if (ctx.state !== "running") continue;
      window.testEar.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    return { state: ctx.state, peak };
  });
}

test("the home scene is drawn, stretched to the window exactly", async () => {
  await play("", VIEW, {}, async (g) => {
    await waitForColours(g.page, HOME, "the home scene");
    const size = await g.page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.width, h: c.height, scrollW: document.documentElement.scrollWidth };
    });
    assert.deepEqual([size.w, size.h], [VIEW.width, VIEW.height]);
    assert.equal(size.scrollW, VIEW.width, "the page does not scroll sideways");
  });
});

test("a touch on a category opens its menu; the back button and Escape go home inside the page", async () => {
  // A tablet's sharp screen: two pixels to the page's point (where the
  // driver can make one).
  const scale = can.deviceScale ? 2 : 1;
  await play("", VIEW, { deviceScaleFactor: scale }, async (g) => {
    await waitForColours(g.page, HOME, "the home scene");
    const canvas = await g.page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    assert.deepEqual(canvas, [scale * VIEW.width, scale * VIEW.height], "the game draws every pixel of a sharp screen");
    await tap(g, PICTURES_BUTTON);
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu");
    const address = await g.page.url();
    await g.page.goBack();
    await waitForColours(g.page, HOME, "the home scene after the browser's back button");
    assert.equal(await g.page.url(), address, "the child is still on the game's page");
    // Back twice in a row, from an activity to its menu and home.
    await tap(g, PICTURES_BUTTON);
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu again");
    await tap(g, FRUITS_BUTTON);
    await g.page.waitForTimeout(3000);
    const menu = await colours(g.page, [PICTURES_MENU.vehicles[0]]);
    assert.ok(!near(menu[0], PICTURES_MENU.vehicles[1]), "the fruits have opened");
    await g.page.goBack();
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu after the back button");
    await g.page.goBack();
    await waitForColours(g.page, HOME, "the home scene after the back button twice");
    assert.equal(await g.page.url(), address, "the child is still on the game's page");
    await tap(g, PICTURES_BUTTON);
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu a third time");
    await g.page.keyboard.press("Escape");
    await waitForColours(g.page, HOME, "the home scene after Escape");
  });
});

test("the mouse is one finger; the mouse events a browser makes up after a touch are dropped", {
  skip: !can.touch && "the driver has no touch: its touch is the mouse",
}, async () => {
  await play("", VIEW, {}, async (g) => {
    await waitForColours(g.page, HOME, "the home scene");
    await g.page.evaluate(() => {
      window.mouseSeen = 0;
      for (const t of ["mousedown", "mouseup"]) document.getElementById("canvas").addEventListener(t, () => window.mouseSeen++);
    });
    await tap(g, [60, 560]);
    await g.page.waitForTimeout(300);
    assert.equal(await g.page.evaluate(() => window.mouseSeen), 0, "no mouse event after a touch");
    await g.page.waitForTimeout(1100);
    const p = toPage(g.page, PICTURES_BUTTON);
    await g.page.mouse.click(p.x, p.y);
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu opened with the mouse");
  });
});

test("an activity opened from its menu is played to its praise with a drag", async () => {
  await play("", VIEW, {}, async (g) => {
    await waitForColours(g.page, HOME, "the home scene");
    await tap(g, PICTURES_BUTTON);
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu");
    await tap(g, FRUITS_BUTTON);
    // The pieces come in; then the child tries them one by one, as a child would.
    await g.page.waitForTimeout(3000);
    const faded = await colours(g.page, AROUND_PLACE);
    let placed = -1;
    for (let i = 0; i < PIECES.length && placed < 0; i++) {
      await drag(g, PIECES[i], PLACE);
      await g.page.waitForTimeout(500);
      const now = await colours(g.page, AROUND_PLACE);
      if (changed(now, faded) >= 3) {
        // A wrong piece only passes over the place on its way home; the
        // right one stays there through the praise.
        await g.page.waitForTimeout(1000);
        if (changed(await colours(g.page, AROUND_PLACE), faded) < 3) continue;
        placed = i;
        if (SHOT_DIR) await g.page.screenshot({ path: path.join(SHOT_DIR, "praise.png") });
      }
      else await g.page.waitForTimeout(700);  // a wrong piece swipes home first
    }
    assert.ok(placed >= 0, "one of the three pieces fills its faded place");
  });
});

test("two fingers at once: while one finger holds a piece, a second one takes none", {
  skip: !can.multiTouch && "the driver has one finger only",
}, async () => {
  // The first question of this seed is the same on every runtime.
  await play("scene=Level_1_1&seed=3", VIEW, {}, async (g) => {
    await g.page.waitForTimeout(3000);
    const first = [300, 300];
    const second = [820, 300];
    const spots = [...around(PIECES[0]), ...around(PIECES[1]), ...around(first), ...around(second)];
    const before = await colours(g.page, spots);
    await touch(g, "touchStart", [[1, PIECES[0]]]);
    await touch(g, "touchStart", [[1, PIECES[0]], [2, PIECES[1]]]);
    for (let i = 1; i <= 10; i++) {
      const t = i / 10;
      const lerp = (a, b) => [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t];
      await touch(g, "touchMove", [[1, lerp(PIECES[0], first)], [2, lerp(PIECES[1], second)]]);
      await g.page.waitForTimeout(20);
    }
    await g.page.waitForTimeout(100);
    const during = await colours(g.page, spots);
    const moved = (k) => changed(during.slice(5 * k, 5 * k + 5), before.slice(5 * k, 5 * k + 5));
    assert.ok(moved(0) >= 2, "the first finger's piece left its home");
    assert.ok(moved(2) >= 2, "and is under the first finger");
    assert.equal(moved(1), 0, "the piece under the second finger stays at home");
    assert.equal(moved(3), 0, "the second finger carries nothing");
    await touch(g, "touchEnd", [[2, second]]);
    await touch(g, "touchEnd", []);
  });
});

// Pixels of two screenshots (PNG) that differ by more than two steps.
function differingPixels(a, b) {
  const [x, y] = [PNG.sync.read(a).data, PNG.sync.read(b).data];
  if (x.length !== y.length) return -1;
  let n = 0;
  for (let i = 0; i < x.length; i += 4) {
    if ([0, 1, 2].some((c) => Math.abs(x[i + c] - y[i + c]) > 2)) n++;
  }
  return n;
}

test("a lost WebGL context comes back: the same picture again, and a touch still answers", async () => {
  // The first question of this seed stands still once the pieces are in.
  await play("scene=Level_1_1&seed=3", VIEW, {}, async (g) => {
    await g.page.waitForTimeout(3000);
    const before = await g.page.screenshot();
    const logged = async (text) => {
      const deadline = Date.now() + 5000;
      while (!g.log.some((l) => l.includes(text))) {
        assert.ok(Date.now() < deadline, `the game logs "${text}"`);
        await g.page.waitForTimeout(50);
      }
    };
    await g.page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      window.loseContext = (canvas.getContext("webgl") || canvas.getContext("webgl2")).getExtension("WEBGL_lose_context");
      window.loseContext.loseContext();
    });
    await logged("the graphics context is lost");
    await g.page.waitForTimeout(300);  // frames go by with nothing to draw on
    await g.page.evaluate(() => window.loseContext.restoreContext());
    await logged("the graphics device was reset");
    let off;
    for (let i = 0; i < 20 && (off = await differingPixels(before, await g.page.screenshot())) !== 0; i++) {
      await g.page.waitForTimeout(100);
    }
    assert.equal(off, 0, "the question looks as it did before the context was lost");
    assert.deepEqual(g.log.filter((l) => /page error|cannot/.test(l)), []);
    // The left piece follows the finger.
    const spots = around([300, 300]);
    const still = await colours(g.page, spots);
    await touch(g, "touchStart", [[1, PIECES[0]]]);
    for (let i = 1; i <= 10; i++) {
      await touch(g, "touchMove", [[1, [PIECES[0][0] + (300 - PIECES[0][0]) * i / 10, PIECES[0][1] + (300 - PIECES[0][1]) * i / 10]]]);
      await g.page.waitForTimeout(20);
    }
    await g.page.waitForTimeout(100);
    assert.ok(changed(await colours(g.page, spots), still) >= 2, "the piece is under the finger");
    await touch(g, "touchEnd", []);
  });
});

// Listens until the music is heard, or for three seconds (a sound server
// under load may start its stream late); returns the last listening.
async function hearSound(page) {
  const deadline = Date.now() + 3000;
  for (;;) {
    const r = await hear(page);
    if (r.peak > 0.01 || Date.now() > deadline) return r;
  }
}

// Before the first touch a tablet's browser holds the page's sound, and so
// do Firefox and WebKit here. Where a script the driver runs in the page is
// a gesture (Chromium), the sound may have started at once; it is stopped
// first, so that the first touch must start it again.
async function beforeFirstTouch(g) {
  await g.page.waitForFunction(() => !!(window.Module && Module.SDL2 && Module.SDL2.audioContext), null, { timeout: 10000 });
  if (can.scriptGesture) {
    await g.page.evaluate(() => {
      const ctx = Module.SDL2.audioContext;
      return ctx.state === "running" ? ctx.suspend() : null;
    });
  }
  else await g.page.waitForTimeout(500);  // time for a context let run to start
  assert.equal((await hear(g.page)).state, "suspended", "no sound before the first touch");
}

// The first touch starts the sound: the music is heard.
async function firstTouchStartsSound(g) {
  await tap(g, [60, 560]);
  // The sound server may take a moment to open its stream.
  await g.page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, { timeout: 5000 }).catch(() => {});
  const playing = await hearSound(g.page);
  assert.equal(playing.state, "running", "the sound runs after the first touch");
  assert.ok(playing.peak > 0.01, `the music is heard after the first touch (peak ${playing.peak})`);
  return playing;
}

// Listens until nothing is heard, or for a second: what the mixer had
// already sent still plays out (WebKit's output on a busy machine was seen
// still playing 200 ms after the pause, and silent from 560 ms on).
async function hearSilence(page) {
  const deadline = Date.now() + 1000;
  for (;;) {
    const r = await hear(page);
    if (r.peak < 0.001 || Date.now() > deadline) return r;
  }
}

test("sound starts at the first touch; a hidden page pauses it and showing it resumes it", async () => {
  await play("", VIEW, {}, async (g) => {
    await waitForColours(g.page, HOME, "the home scene");
    await beforeFirstTouch(g);
    const playing = await firstTouchStartsSound(g);
    await setHidden(g.page, true);
    // The game goes to the background at its next frame, which on a busy
    // machine may come late.
    const gone = () => g.log.some((l) => l.includes("entering the background"));
    for (const deadline = Date.now() + 5000; !gone() && Date.now() < deadline;) {
      await g.page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
    }
    assert.ok(gone(), "the game went to the background");
    const hidden = await hearSilence(g.page);
    assert.ok(hidden.peak < 0.001, `nothing is heard while the page is hidden (peak ${hidden.peak})`);
    await setHidden(g.page, false);
    const back = await hearSound(g.page);
    console.log(`loudest sample: ${playing.peak.toFixed(3)} playing, ${hidden.peak.toFixed(4)} hidden, ${back.peak.toFixed(3)} shown again`);
    assert.ok(back.peak > 0.01, `the music comes back with the page (peak ${back.peak})`);
  });
});

test("a page hidden and shown again before the first touch: that touch still starts the sound", async () => {
  // Another tab looked at while the game loaded, or the tablet put down.
  await play("", VIEW, {}, async (g) => {
    await waitForColours(g.page, HOME, "the home scene");
    await beforeFirstTouch(g);
    await setHidden(g.page, true);
    await g.page.waitForTimeout(300);
    await setHidden(g.page, false);
    await waitForColours(g.page, HOME, "the home scene shown again");
    await firstTouchStartsSound(g);
  });
});

test("held upright the page asks to turn the device; turned back the game fills the window again", async () => {
  await play("", VIEW, {}, async (g) => {
    await waitForColours(g.page, HOME, "the home scene");
    await g.page.setViewportSize({ width: 600, height: 900 });
    await g.page.waitForTimeout(300);
    assert.equal(await g.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "flex");
    await g.page.setViewportSize({ width: 900, height: 600 });
    await waitForColours(g.page, HOME, "the home scene after turning back");
    const size = await g.page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
    assert.deepEqual(size, [900, 600]);
    assert.equal(await g.page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "none");
  });
});

test("on a phone with a notch and rounded corners the game keeps to the safe area, the page's colour fills the rest", {
  skip: !(can.cdp && can.mobile) && "only Chromium's driver makes a phone's safe area",
}, async () => {
  // A phone on its side: the notch on the left, the same margin on the
  // right, the home indicator's strip at the bottom.
  const view = { width: 844, height: 390 };
  const insets = { top: 0, right: 47, bottom: 21, left: 47 };
  const context = await browser.newContext({ viewport: view, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  try {
    const page = await context.newPage();
    const cdp = await page.cdp();
    await cdp.send("Emulation.setSafeAreaInsetsOverride", { insets });
    await page.goto(base);
    await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    const safe = { x: insets.left, y: insets.top, width: view.width - insets.left - insets.right, height: view.height - insets.top - insets.bottom };
    const canvas = await page.evaluate(() => {
      const c = document.getElementById("canvas");
      const r = c.getBoundingClientRect();
      return { rect: { x: r.x, y: r.y, width: r.width, height: r.height }, pixels: [c.width, c.height] };
    });
    assert.deepEqual(canvas.rect, safe, "the canvas is the safe area");
    assert.deepEqual(canvas.pixels, [2 * safe.width, 2 * safe.height], "and the game draws every pixel of it");
    game.drawnIn(page, safe);
    const g = { context, page };
    // The buttons nearest the edges, where the strip would have hidden them.
    await waitForColours(page, HOME, "the home scene in the safe area");
    // The strips beside it show the page's own colour (design points just
    // outside the game's rectangle).
    const pageColour = [153, 214, 197];
    const outside = [[-20, 320], [1156, 320], [568, -20], [-20, -20], [1156, -20]];
    for (const [i, seen] of (await colours(page, outside)).entries()) {
      assert.ok(near(seen, pageColour, 6), `the strip at ${outside[i]} shows the page's colour, not ${seen}`);
    }
    await tap(g, PICTURES_BUTTON);
    await waitForColours(page, PICTURES_MENU, "the Pictures menu, touched in the safe area");
  } finally {
    await context.close();
  }
});

test("nothing under a child's fingers scrolls, zooms, selects text or shows a menu", async () => {
  // A tablet's browser: it zooms with two fingers unless the page says no
  // (where the driver can make one).
  await play("", VIEW, can.mobile ? { isMobile: true } : {}, async (g) => {
    await waitForColours(g.page, HOME, "the home scene");
    // Two fingers spreading apart, as for zooming in, then a long press.
    await touch(g, "touchStart", [[1, [500, 300]], [2, [640, 340]]]);
    for (let i = 1; i <= 10; i++) {
      await touch(g, "touchMove", [[1, [500 - 20 * i, 300 - 10 * i]], [2, [640 + 20 * i, 340 + 10 * i]]]);
    }
    await touch(g, "touchEnd", []);
    await touch(g, "touchStart", [[1, [60, 560]]]);
    await g.page.waitForTimeout(900);
    await touch(g, "touchEnd", []);
    const page = await g.page.evaluate(() => {
      const menu = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.getElementById("canvas").dispatchEvent(menu);
      const style = getComputedStyle(document.body);
      return {
        zoom: visualViewport.scale,
        scroll: [scrollX, scrollY],
        selected: String(getSelection()),
        menuStopped: menu.defaultPrevented,
        touchAction: style.touchAction,
        // WebKit knows the property by its prefixed name only.
        userSelect: style.userSelect || style.webkitUserSelect,
      };
    });
    assert.deepEqual(page, { zoom: 1, scroll: [0, 0], selected: "", menuStopped: true, touchAction: "none", userSelect: "none" });
  });
});

test("after one visit the game starts and plays with the network cut", async () => {
  const { serve } = await import(path.join(__dirname, "..", "..", "web", "serve.mjs"));
  const own = await serve(WEB_DIR, 0);
  const context = await browser.newContext({ viewport: VIEW, hasTouch: true });
  try {
    const page = await context.newPage();
    const { loud } = listen(page);
    const address = `http://127.0.0.1:${own.address().port}/`;
    await page.goto(address);
    await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    // Every pack has arrived in the background and is kept.
    await page.waitForFunction(() => document.body.dataset.offline === "1", null, { timeout: 60000 });
    const closed = new Promise((ok) => own.close(ok));
    own.closeAllConnections();
    await closed;
    // Where the driver cannot cut the network, the server gone is the cut.
    if (can.offline) await context.setOffline(true);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    const g = { context, page };
    await waitForColours(page, HOME, "the home scene from the offline copy");
    await tap(g, PICTURES_BUTTON);
    await waitForColours(page, PICTURES_MENU, "the Pictures menu from the offline copy");
    assert.deepEqual(loud, [], "nothing on the console is a warning or an error");
  } finally {
    await context.close();
    own.close();
  }
});

test("a damaged data file is said in one line and the game plays on", async () => {
  // The letter data and the word lists, each with its second half zeroed
  // inside its pack; the pack's checksum made right, so that the pack
  // arrives whole and only the file in it is damaged.
  const { serve } = await import(path.join(__dirname, "..", "..", "web", "serve.mjs"));
  const dir = fs.mkdtempSync(path.join(require("node:os").tmpdir(), "pw-web-damaged-"));
  fs.cpSync(WEB_DIR, dir, { recursive: true });
  const indexFile = path.join(dir, "packs.json");
  const index = JSON.parse(fs.readFileSync(indexFile, "utf8"));
  for (const name of ["data/gamedata.plist", "data/Database_1.plist"]) {
    const pack = index.packs.find((p) => p.files.some((f) => f[0] === name));
    assert.ok(pack, `${name} is in a pack`);
    const [, start, length] = pack.files.find((f) => f[0] === name);
    const file = path.join(dir, pack.file);
    const bytes = fs.readFileSync(file);
    bytes.fill(0, start + Math.floor(length / 2), start + length);
    fs.writeFileSync(file, bytes);
    pack.crc32 = crc32(bytes);
    for (const copy of [".br", ".gz"]) fs.rmSync(file + copy, { force: true });
  }
  fs.writeFileSync(indexFile, JSON.stringify(index));
  // The page carries the same index.
  const html = path.join(dir, "index.html");
  fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace(
    /(<script id="packs" type="application\/json">)[^<]*(<\/script>)/, (_, open, close) => open + JSON.stringify(index) + close));
  for (const file of [indexFile, html]) for (const copy of [".br", ".gz"]) fs.rmSync(file + copy, { force: true });
  const own = await serve(dir, 0);
  const context = await browser.newContext({ viewport: VIEW, hasTouch: true });
  try {
    const page = await context.newPage();
    const { log } = listen(page);
    await page.goto(`http://127.0.0.1:${own.address().port}/`);
    await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    const g = { context, page, log };
    await waitForColours(page, HOME, "the home scene with the letter data damaged");
    await tap(g, PICTURES_BUTTON);
    await waitForColours(page, PICTURES_MENU, "the Pictures menu");
    // The fruits' word list cannot be read: the menu stays, twice tapped.
    for (let i = 0; i < 2; i++) {
      await tap(g, FRUITS_BUTTON);
      await page.waitForTimeout(1500);
    }
    await waitForColours(page, PICTURES_MENU, "the Pictures menu after its first item could not be opened");
    await page.keyboard.press("Escape");
    await waitForColours(page, HOME, "the home scene after Escape");
    assert.deepEqual(log.filter((l) => /page error|Aborted/.test(l)), []);
    for (const name of ["gamedata.plist", "Database_1.plist"])
      assert.equal(log.filter((l) => l.includes(name)).length, 1, `one line names ${name}: ${log.join("\n")}`);
  } finally {
    await context.close();
    own.closeAllConnections();
    own.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// CRC-32 as zlib computes it.
function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

// A new build found on a returning visit: its worker fills a copy of its
// own and takes over, and only its copy stays. Also when the old page keeps
// fetching through the old worker right as the new one has installed
// (Chromium then stops the old worker to hand over, starts it again for the
// fetch, and the hand-over was dropped), and when a file of the new build
// is not on the server yet (its copy cannot be filled: the old copy stays
// alone and serves, and the next start takes the new version).
const NEW_VERSION_CASES = [
  ["a new version replaces the old one as a whole", {}],
  ["a new version takes over though the old page fetches through the old worker as it installs", { fetching: true }],
  ["a new version with a file missing on the server leaves the old copy alone; the next start takes it", { missing: true }],
];
for (const [name, how] of NEW_VERSION_CASES) {
  test(name, async () => {
    const { serve } = await import(path.join(__dirname, "..", "..", "web", "serve.mjs"));
    const dir = fs.mkdtempSync(path.join(require("node:os").tmpdir(), "pw-web-"));
    fs.cpSync(WEB_DIR, dir, { recursive: true });
    const own = await serve(dir, 0);
    const asked = new Set();
    own.on("request", (req) => asked.add(new URL(req.url, "http://x").pathname));
    const context = await browser.newContext({ viewport: VIEW, hasTouch: true });
    try {
      const page = await context.newPage();
      const { loud } = listen(page);
      await page.goto(`http://127.0.0.1:${own.address().port}/`);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
      // The first visit has loaded everything (a reload in the middle would
      // cut its downloads short, which the page rightly reports).
      await page.waitForFunction(() => document.body.dataset.offline === "1", null, { timeout: 60000 });
      const old = await page.evaluate(() => caches.keys());
      assert.equal(old.length, 1);
      // The next build: another page and so another version of the worker.
      const html = path.join(dir, "index.html");
      fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("</body>", "<!-- the next version --></body>"));
      const sw = path.join(dir, "sw.js");
      fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").replace(/const VERSION = "[^"]*"/, 'const VERSION = "next"'));
      // The build would compress them afresh; here they are sent as they are.
      for (const file of [html, sw]) for (const copy of [".br", ".gz"]) fs.rmSync(file + copy, { force: true });
      const missing = "/" + packsIndex().packs.at(-1).file;
      if (how.missing) {
        fs.renameSync(path.join(dir, missing), path.join(dir, missing + ".away"));
        asked.clear();
        await page.reload();
        // The new worker asked for the missing file, and its install is over.
        const deadline = Date.now() + 90000;
        while (!asked.has(missing) || (await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return !!(r.installing || r.waiting);
        }))) {
          assert.ok(Date.now() < deadline, "the new version's worker tried to fill its copy");
          await page.waitForTimeout(200);
        }
        assert.deepEqual(await page.evaluate(() => caches.keys()), old, "only the old version's copy stays");
        // Its page has had every pack before the next start (see below).
        await page.waitForFunction((n) => document.body.dataset.packs === String(n), packsIndex().packs.length, { timeout: 60000 });
        fs.renameSync(path.join(dir, missing + ".away"), path.join(dir, missing));
      }
      await page.reload();
      if (how.fetching) {
        // Requests through the old worker, one after another, until half a
        // second after the new worker has installed (and at the latest once
        // it has taken over).
        await page.evaluate(() => {
          let going = true;
          window.stopAsking = () => { going = false; };
          const ask = (n) => {
            if (going) fetch("packs.json?" + n).catch(() => {}).then(() => ask(n + 1));
          };
          ask(0);
          const stop = () => setTimeout(window.stopAsking, 500);
          const follow = (w) => {
            if (!w) return;
            if (w.state === "installed") stop();
            else w.addEventListener("statechange", () => { if (w.state === "installed") stop(); });
          };
          navigator.serviceWorker.getRegistration().then((r) => {
            follow(r.installing || r.waiting);
            r.addEventListener("updatefound", () => follow(r.installing));
          });
        });
      }
      // The reload finds the new worker; it fills its cache, then takes over.
      // (A generous bound: on a loaded two-core machine it has taken over 30 s.)
      const deadline = Date.now() + 90000;
      while ((await page.evaluate(() => caches.keys())).join() !== "pebblewick-next") {
        assert.ok(Date.now() < deadline, "the new version's cache replaces the old one: " + (await page.evaluate(() => caches.keys())).join());
        await page.waitForTimeout(200);
      }
      if (how.fetching) await page.evaluate(() => window.stopAsking());
      // The old version's page has had every pack. (Firefox logs an error of
      // its own for each request a worker is answering when the page is left,
      // whatever the page does.)
      const packCount = packsIndex().packs.length;
      await page.waitForFunction((n) => document.body.dataset.packs === String(n), packCount, { timeout: 60000 });
      await page.reload();
      await page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
      assert.ok((await page.content()).includes("the next version"), "the page now comes from the new version");
      assert.deepEqual(loud, [], "nothing on the console is a warning or an error");
    } finally {
      await context.close();
      own.closeAllConnections();
      own.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
}

test("a picture of each category's first activity", async () => {
  const shots = SHOT_DIR || fs.mkdtempSync(path.join(require("node:os").tmpdir(), "pw-shots-"));
  fs.mkdirSync(shots, { recursive: true });
  for (const scene of ["Level_1_1", "Level_2_1", "Level_3_1", "Level_4_1"]) {
    const g = await openGame(`scene=${scene}&seed=1`, { width: 1136, height: 640 });
    try {
      await g.page.waitForTimeout(3500);
      const file = path.join(shots, `${scene}.png`);
      await g.page.screenshot({ path: file });
      const seen = await colours(g.page, [HOME.pictures[0], HOME.letters[0], HOME.star[0]]);
      const home = [HOME.pictures[1], HOME.letters[1], HOME.star[1]];
      assert.ok(seen.some((c, i) => !near(c, home[i])), `${scene} is not the home scene`);
      assert.deepEqual(g.log.filter((l) => /page error|not found/.test(l)), [], `${scene} found all it asked for`);
      assert.deepEqual(g.loud, [], `${scene}: nothing on the console is a warning or an error`);
    } finally {
      await g.context.close();
    }
  }
});

// --- a first visit through a link of the tests' own ------------------------------
// web/link.mjs counts what crosses it, holds a file back, cuts the network or
// damages a file: bytes and order are checked, never times.

async function visit(linkOptions = {}) {
  const { openLink } = await import(path.join(__dirname, "..", "..", "web", "link.mjs"));
  const link = await openLink(WEB_DIR, { kbps: 0, latencyMs: 0, ...linkOptions });
  const context = await browser.newContext({ viewport: VIEW, hasTouch: true });
  const page = await context.newPage();
  const { log } = listen(page);
  const g = { context, page, log, link };
  g.close = async () => {
    await context.close();
    await link.close();
  };
  return g;
}

async function logged(g, text, timeout = 30000) {
  const deadline = Date.now() + timeout;
  while (!g.log.some((l) => l.includes(text))) {
    assert.ok(Date.now() < deadline, `the page logs "${text}" (it logged: ${g.log.slice(-8).join(" | ")})`);
    await g.page.waitForTimeout(50);
  }
}

const packsIndex = () => JSON.parse(fs.readFileSync(path.join(WEB_DIR, "packs.json"), "utf8"));
const packPath = (name) => "/" + packsIndex().packs.find((p) => p.name === name).file;
const quoted = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const exactly = (p) => new RegExp("^" + quoted(p) + "$");

// Design points of the menus' first items and of the home scene's buttons.
const CATEGORY_BUTTONS = [PICTURES_BUTTON, [700, 233], [401, 90], [700, 90]];
const FIRST_ITEMS = [[299, 454], [299, 454], [377, 350], [377, 225]];

test("a first visit sends every file once and draws home before any activity's pack has come", async () => {
  // Every asset is in exactly one pack.
  const listed = fs.readFileSync(path.join(__dirname, "..", "..", "assets", "MANIFEST"), "utf8")
    .split("\n").filter((l) => l && !l.startsWith("#")).concat(["MANIFEST"]).sort();
  const packed = packsIndex().packs.flatMap((p) => p.files.map(([file]) => file)).sort();
  assert.deepEqual(packed, listed);
  const g = await visit();
  try {
    const activities = packsIndex().packs.filter((p) => p.name.startsWith("item-")).map((p) => "/" + p.file);
    // Held back until home is up: none of them can have come in full before.
    g.link.hold((p) => activities.includes(p));
    await g.page.goto(g.link.url);
    await g.page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    await waitForColours(g.page, HOME, "the home scene");
    const before = g.link.log.filter((e) => activities.includes(e.path));
    assert.ok(before.every((e) => !e.done), "no activity's pack had come in full when home was drawn");
    g.link.release();
    await g.page.waitForFunction(() => document.body.dataset.offline === "1", null, { timeout: 120000 });
    // What the first frame waited for had all come before anything else
    // was asked for: nothing else shared the link with it.
    const first = ["/pebblewick.wasm", "/pebblewick.js", packPath("home")];
    const firstDone = Math.max(...first.map((f) => g.link.log.find((e) => e.path === f && e.done).end));
    const others = g.link.log.filter((e) => e.path.startsWith("/packs/") && e.path !== packPath("home"));
    assert.ok(others.length > 0);
    assert.deepEqual(others.filter((e) => e.asked < firstDone).map((e) => e.path), [],
      "no other pack was asked for before the program and the home pack had come");
    const sent = new Map();
    for (const e of g.link.log) if (e.sent > 0) sent.set(e.path, (sent.get(e.path) || 0) + 1);
    const twice = [...sent].filter(([, n]) => n > 1).map(([p]) => p);
    assert.deepEqual(twice, [], "no file crossed twice");
    for (const p of packsIndex().packs) assert.ok(sent.has("/" + p.file), `${p.name} came`);
    // (The index comes inside the page: packs.json need not cross at all.)
    for (const f of ["/", "/pebblewick.wasm", "/pebblewick.js"]) assert.ok(sent.has(f), `${f} came`);
    assert.deepEqual(g.log.filter((l) => /page error|not found/.test(l)), []);
  } finally {
    await g.close();
  }
});

test("an activity whose pack is still missing waits, pressed, under a ring; then it opens and plays", async () => {
  const g = await visit();
  try {
    const fruits = packPath("item-1-1");
    const vehicles = packPath("item-1-3");
    g.link.hold(exactly(fruits));
    g.link.hold(exactly(vehicles));
    await g.page.goto(g.link.url);
    await g.page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    await waitForColours(g.page, HOME, "the home scene");
    await tap(g, PICTURES_BUTTON);
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu");
    await logged(g, "pack shared arrived");
    // While the vehicles wait, the back key still goes home.
    await tap(g, [PICTURES_MENU.vehicles[0][0], PICTURES_MENU.vehicles[0][1] + 30]);
    await g.page.waitForTimeout(400);
    await g.page.keyboard.press("Escape");
    await waitForColours(g.page, HOME, "the home scene, left to while an item waited");
    await tap(g, PICTURES_BUTTON);
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu again");
    const item = around([FRUITS_BUTTON[0], FRUITS_BUTTON[1] - 30]);
    const still = await colours(g.page, item);
    await tap(g, FRUITS_BUTTON);
    await g.page.waitForTimeout(600);
    assert.ok(changed(await colours(g.page, item), still) >= 2, "the touched item is pressed, a ring over it");
    await waitForColours(g.page, { vehicles: PICTURES_MENU.vehicles, home: PICTURES_MENU.home }, "the menu, while it waits");
    assert.equal(g.link.log.filter((e) => e.path === fruits && e.done).length, 0, "the pack is still held");
    g.link.release(exactly(fruits));
    await logged(g, "pack item-1-1 arrived");
    await g.page.waitForTimeout(2500);
    const menu = await colours(g.page, [PICTURES_MENU.vehicles[0], PICTURES_MENU.home[0]]);
    assert.ok(!near(menu[0], PICTURES_MENU.vehicles[1]), "the activity has opened");
    await drag(g, PIECES[0], PLACE);
    assert.deepEqual(g.log.filter((l) => /page error|not found/.test(l)), []);
  } finally {
    await g.close();
  }
});

test("the background download waits while an activity plays and goes on in a menu, that menu's items first", async () => {
  const g = await visit();
  try {
    const index = packsIndex();
    const items = index.packs.filter((p) => p.name.startsWith("item-"));
    for (const p of items) g.link.hold(exactly("/" + p.file));
    const nameOf = (file) => index.packs.find((p) => "/" + p.file === file).name;
    const asked = () => g.link.log.filter((e) => e.path.startsWith("/packs/")).map((e) => nameOf(e.path));
    // The next pack the page asks for after those it has asked for so far.
    const nextAsked = async () => {
      const before = asked().length;
      const deadline = Date.now() + 30000;
      while (asked().length === before) {
        assert.ok(Date.now() < deadline, `a pack is asked for after ${asked().join(", ")}`);
        await g.page.waitForTimeout(50);
      }
      return asked()[before];
    };
    await g.page.goto(g.link.url);
    await g.page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    await waitForColours(g.page, HOME, "the home scene");
    // At home the background download follows the index's order.
    await g.link.request(packPath("item-1-1"));
    // The Numbers menu: its items come next, before the index's order goes on.
    await tap(g, CATEGORY_BUTTONS[1]);
    await g.page.waitForTimeout(1200);
    let nextOne = nextAsked();
    g.link.release(exactly(packPath("item-1-1")));
    assert.equal(await nextOne, "item-2-1", "the menu just opened comes first");
    nextOne = nextAsked();
    g.link.release(exactly(packPath("item-2-1")));
    assert.equal(await nextOne, "item-2-2");
    await logged(g, "pack item-2-1 arrived");
    // Its first activity opens; the pack on its way comes in full while it
    // plays but is not taken in, and nothing else is asked for.
    await tap(g, FIRST_ITEMS[1]);
    await g.page.waitForTimeout(1500);
    const inActivity = asked().length;
    g.link.release(exactly(packPath("item-2-2")));
    await g.link.finished(exactly(packPath("item-2-2")));
    for (let i = 0; i < 3; i++) {
      await tap(g, [568, 320]);
      await g.page.waitForTimeout(1000);
    }
    assert.equal(asked().length, inActivity, "no pack is asked for while the activity plays");
    assert.ok(!g.log.some((l) => l.includes("pack item-2-2 arrived")), "the pack that came is taken in only after it");
    // Back in the menu the download goes on where it stood.
    nextOne = nextAsked();
    await g.page.goBack();
    await logged(g, "pack item-2-2 arrived");
    assert.equal(await nextOne, "item-2-3");
    g.link.release();
    await g.page.waitForFunction(() => document.body.dataset.offline === "1", null, { timeout: 120000 });
    const sent = new Map();
    for (const e of g.link.log) if (e.sent > 0) sent.set(e.path, (sent.get(e.path) || 0) + 1);
    assert.deepEqual([...sent].filter(([p, n]) => n > 1 && p.startsWith("/packs/")), [], "no pack crossed twice");
    for (const p of index.packs) assert.ok(sent.has("/" + p.file), `${p.name} came`);
  } finally {
    await g.close();
  }
});

test("the loading bar fills by the bytes on the wire, whether the server compresses them or not", async () => {
  for (const encodings of [["br", "gzip"], []]) {
    const g = await visit({ encodings });
    try {
      const home = packPath("home");
      g.link.hold(exactly(home));
      await g.page.goto(g.link.url);
      const program = await g.link.finished("/pebblewick.wasm");
      const script = await g.link.finished("/pebblewick.js");
      // The home pack has not answered: its part is its size in the index.
      const homeSize = packsIndex().packs.find((p) => p.name === "home").size;
      const want = (100 * (program.size + script.size)) / (program.size + script.size + homeSize);
      const width = () => g.page.evaluate(() => parseFloat(document.getElementById("fill").style.width) || 0);
      const deadline = Date.now() + 15000;
      while (Math.abs((await width()) - want) > 0.5 && Date.now() < deadline) await g.page.waitForTimeout(50);
      const seen = await width();
      assert.ok(Math.abs(seen - want) <= 0.5, `${encodings.join("+") || "uncompressed"}: the bar shows ${seen.toFixed(1)} %, ` +
        `the program's and its script's share of the bytes on the wire is ${want.toFixed(1)} %`);
      g.link.release();
      await g.page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
      assert.equal(await width(), 100, "full when the game starts");
    } finally {
      await g.close();
    }
  }
});

test("the network lost before a pack: a picture says so, and what is here still plays", async () => {
  const g = await visit();
  try {
    const vehicles = packPath("item-1-3");
    g.link.hold(exactly(vehicles));
    await g.page.goto(g.link.url);
    await g.page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    await tap(g, PICTURES_BUTTON);
    await waitForColours(g.page, PICTURES_MENU, "the Pictures menu");
    await logged(g, "pack item-1-1 arrived");
    await tap(g, [PICTURES_MENU.vehicles[0][0], PICTURES_MENU.vehicles[0][1] + 30]);
    await g.page.waitForTimeout(300);
    g.link.cut();
    await g.page.waitForFunction(() => document.body.dataset.noNetwork === "1", null, { timeout: 30000 });
    assert.equal(await g.page.evaluate(() => document.getElementById("nonet").hidden), false, "the picture is shown");
    await g.page.waitForTimeout(3000);
    assert.equal(await g.page.evaluate(() => document.getElementById("nonet").hidden), true, "and goes");
    await waitForColours(g.page, PICTURES_MENU, "the menu, still there");
    assert.equal(await g.page.evaluate(() => document.body.dataset.noNetwork), "1", "said once");
    await tap(g, FRUITS_BUTTON);
    await g.page.waitForTimeout(2500);
    const menu = await colours(g.page, [PICTURES_MENU.vehicles[0]]);
    assert.ok(!near(menu[0], PICTURES_MENU.vehicles[1]), "the fruits, already here, open");
  } finally {
    await g.close();
  }
});

test("a damaged pack is refused by its checksum and fetched again", async () => {
  for (const how of ["flip", "truncate"]) {
    const g = await visit();
    try {
      const fruits = packPath("item-1-1");
      g.link.damageOnce(exactly(fruits), how);
      await g.page.goto(g.link.url);
      await g.page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
      await logged(g, "pack item-1-1 is damaged");
      await logged(g, "pack item-1-1 arrived");
      assert.equal(g.link.log.filter((e) => e.path === fruits).length, 2, `${how}: fetched twice`);
      await tap(g, PICTURES_BUTTON);
      await waitForColours(g.page, PICTURES_MENU, "the Pictures menu");
      await tap(g, FRUITS_BUTTON);
      await g.page.waitForTimeout(2500);
      const menu = await colours(g.page, [PICTURES_MENU.vehicles[0]]);
      assert.ok(!near(menu[0], PICTURES_MENU.vehicles[1]), `${how}: the activity opens`);
      assert.deepEqual(g.log.filter((l) => /page error|not found/.test(l)), []);
    } finally {
      await g.close();
    }
  }
});

test("after the background download every category plays with the network cut", async () => {
  const g = await visit();
  try {
    await g.page.goto(g.link.url);
    await g.page.waitForFunction(() => document.body.dataset.offline === "1", null, { timeout: 120000 });
    g.link.cut();
    if (can.offline) await g.context.setOffline(true);
    await g.page.reload();
    await g.page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    for (let c = 0; c < 4; c++) {
      await waitForColours(g.page, HOME, "the home scene from the offline copy");
      await tap(g, CATEGORY_BUTTONS[c]);
      await g.page.waitForTimeout(1200);
      const menu = await g.page.screenshot();
      await tap(g, FIRST_ITEMS[c]);
      await g.page.waitForTimeout(2500);
      assert.ok((await differingPixels(menu, await g.page.screenshot())) > 10000, `category ${c + 1}: its first activity opened`);
      await g.page.goBack();
      await g.page.waitForTimeout(1200);
      await g.page.goBack();
      await g.page.waitForTimeout(1200);
    }
    assert.deepEqual(g.log.filter((l) => /page error|not found|cannot load/.test(l)), []);
  } finally {
    await g.close();
  }
});

test("a page that cannot load the game says so in a picture, with a button that tries again", async () => {
  const g = await visit();
  await g.link.close();
  try {
    const { openLink } = await import(path.join(__dirname, "..", "..", "web", "link.mjs"));
    // The page came, the program does not.
    const dir = fs.mkdtempSync(path.join(require("node:os").tmpdir(), "pw-web-"));
    fs.cpSync(WEB_DIR, dir, { recursive: true });
    for (const f of fs.readdirSync(dir)) if (f.startsWith("pebblewick.wasm")) fs.rmSync(path.join(dir, f));
    const broken = await openLink(dir, {});
    try {
      await g.page.goto(broken.url);
      await g.page.waitForFunction(() => document.body.dataset.failed === "1", null, { timeout: 30000 });
      const seen = await g.page.evaluate(() => ({
        failed: !document.getElementById("failed").hidden,
        bar: !document.getElementById("loading").hidden,
        retry: !!document.getElementById("retry").getBoundingClientRect().width,
      }));
      assert.deepEqual(seen, { failed: true, bar: false, retry: true });
      assert.ok(g.log.some((l) => l.includes("cannot load")), "said once in the log");
      // Mended: the button starts the game.
      fs.cpSync(path.join(WEB_DIR, "pebblewick.wasm"), path.join(dir, "pebblewick.wasm"));
      await g.page.click("#retry");
      await g.page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
    } finally {
      await broken.close();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  } finally {
    await g.context.close();
  }
});
