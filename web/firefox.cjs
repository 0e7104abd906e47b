// Debian's Firefox ESR as the browser tests and the benchmarks open it:
// through puppeteer-core over WebDriver BiDi (no browser of its own is
// downloaded), headed on a screen of its own (headless Firefox has no WebGL
// here and would fall back to software drawing), with a null-sink sound
// server (with none its audio context never runs), real touch events, and
// sound held until the first gesture as on a tablet. Gives the browser
// described in web/engines.cjs.
"use strict";
const puppeteer = require("puppeteer-core");
const { Realm } = require("puppeteer-core/internal/bidi/core/Realm.js");
const { startSurroundings } = require("./display.cjs");
const { listen } = require("./engines.cjs");

// Puppeteer runs every script it sends into the page as if the user had
// just touched it (BiDi's userActivation), and Firefox lets audio start for
// good at a page's first activation: its page could make sound before any
// touch. Here a script the tests run in the page is no gesture; only a
// real touch, click or key is, as on a tablet.
for (const name of ["callFunction", "evaluate"]) {
  const send = Realm.prototype[name];
  Realm.prototype[name] = function (code, awaitPromise, options = {}) {
    return send.call(this, code, awaitPromise, { ...options, userActivation: false });
  };
}

const PREFS = {
  // Touch events as a tablet's browser sends them.
  "dom.w3c_touch_events.enabled": 1,
  // Audible media and the audio context wait for a gesture.
  "media.autoplay.default": 1,
  "media.autoplay.block-webaudio": true,
  // None of the browser's own traffic.
  "app.update.enabled": false,
  "browser.shell.checkDefaultBrowser": false,
  "datareporting.policy.dataSubmissionEnabled": false,
  "toolkit.telemetry.enabled": false,
};

const CAN = { cdp: false, touch: true, multiTouch: true, deviceScale: true, mobile: false, offline: false, loseContext: true };

function wrapPage(page, view) {
  const fingers = new Map();  // id -> puppeteer's touch handle
  return {
    raw: page,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    // The page keeps an entry of its own in front (a same-document step):
    // no load to wait for.
    goBack: async () => {
      await page.evaluate(() => new Promise((done) => {
        addEventListener("popstate", () => done(), { once: true });
        history.back();
      }));
    },
    url: () => page.url(),
    content: () => page.content(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitForFunction: (fn, arg, options = {}) => page.waitForFunction(fn, { timeout: options.timeout ?? 30000, polling: 100 }, arg),
    waitForTimeout: (ms) => new Promise((r) => setTimeout(r, ms)),
    screenshot: async (options = {}) => Buffer.from(await page.screenshot(options)),
    viewportSize: () => ({ width: view.width, height: view.height }),
    setViewportSize: async (size) => {
      Object.assign(view, size);
      await page.setViewport(view);
    },
    keyboard: { press: (key) => page.keyboard.press(key) },
    mouse: { click: (x, y) => page.mouse.click(x, y) },
    click: (selector) => page.click(selector),
    // Every finger now on the glass, [{ id, x, y }] in the page's points.
    touch: async (type, now) => {
      const on = new Set(now.map((f) => f.id));
      for (const [id, handle] of fingers) {
        if (!on.has(id)) {
          await handle.end();
          fingers.delete(id);
        }
      }
      for (const { id, x, y } of now) {
        const handle = fingers.get(id);
        if (!handle) fingers.set(id, await page.touchscreen.touchStart(x, y));
        else if (type === "touchMove") await handle.move(x, y);
      }
    },
    on: (what, fn) => listen(page, what, fn),
  };
}

// FIREFOX names another browser binary; extra preferences are merged over ours.
async function launch(extraPrefs = {}) {
  const around = await startSurroundings();
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
      headless: false,
      env: around.env,
      extraPrefsFirefox: { ...PREFS, ...extraPrefs },
      defaultViewport: null,
    });
  } catch (e) {
    around.stop();
    throw e;
  }
  return {
    name: "firefox",
    can: CAN,
    raw: browser,
    newContext: async (options = {}) => {
      const context = await browser.createBrowserContext();
      const view = {
        width: 1280, height: 720, ...(options.viewport || {}),
        deviceScaleFactor: options.deviceScaleFactor || 1, hasTouch: !!options.hasTouch,
      };
      return {
        raw: context,
        newPage: async () => {
          const page = await context.newPage();
          await page.setViewport(view);
          return wrapPage(page, { ...view });
        },
        close: () => context.close(),
      };
    },
    close: async () => {
      try {
        await browser.close();
      } finally {
        around.stop();
      }
    },
  };
}

module.exports = { launch, PREFS, CAN };
