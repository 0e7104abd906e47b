// Debian's Chromium as the browser tests and the start benchmark open it,
// through playwright-core: WebGL in software (no GPU on a build machine),
// sound held until the first gesture as on a tablet, and none of the
// browser's own background traffic, so the only requests are the page's.
// Gives the browser described in web/engines.cjs.
"use strict";
const { chromium } = require("playwright-core");
const { listen } = require("./engines.cjs");

const FLAGS = [
  "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--no-first-run", "--autoplay-policy=user-gesture-required",
];

// What this engine's driver can do beyond the common set.
const CAN = {
  cdp: true, touch: true, multiTouch: true, deviceScale: true, mobile: true, offline: true, loseContext: true, scriptGesture: true,
};

function wrapPage(page, context) {
  let cdp = null;
  const session = async () => (cdp = cdp || (await context.newCDPSession(page)));
  return {
    raw: page,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    goBack: () => page.goBack(),
    url: () => page.url(),
    content: () => page.content(),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    waitForFunction: (fn, arg, options = {}) => page.waitForFunction(fn, arg, options),
    waitForTimeout: (ms) => page.waitForTimeout(ms),
    screenshot: (options = {}) => page.screenshot(options),
    viewportSize: () => page.viewportSize(),
    setViewportSize: (size) => page.setViewportSize(size),
    keyboard: { press: (key) => page.keyboard.press(key) },
    mouse: { click: (x, y) => page.mouse.click(x, y) },
    click: (selector) => page.click(selector),
    // Every finger now on the glass, [{ id, x, y }] in the page's points.
    touch: async (type, fingers) => (await session()).send("Input.dispatchTouchEvent", {
      type,
      touchPoints: fingers.map(({ id, x, y }) => ({ id, x, y, radiusX: 8, radiusY: 8, force: 1 })),
    }),
    cdp: session,
    on: (what, fn) => listen(page, what, fn),
  };
}

// CHROMIUM names another browser binary; extra flags come after ours.
async function launch(extraFlags = []) {
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: [...FLAGS, ...extraFlags],
  });
  return {
    name: "chromium",
    can: CAN,
    raw: browser,
    newContext: async (options = {}) => {
      const context = await browser.newContext(options);
      return {
        raw: context,
        newPage: async () => wrapPage(await context.newPage(), context),
        setOffline: (offline) => context.setOffline(offline),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

module.exports = { launch, FLAGS, CAN };
