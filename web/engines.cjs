// The three browser engines the browser tests and benchmarks play the page
// in, each opened by its own file beside this one, with its flags:
//   chromium  Debian's Chromium (Blink) through playwright-core
//   firefox   Debian's Firefox ESR (Gecko) through puppeteer-core, WebDriver BiDi
//   webkit    Debian's WebKitGTK MiniBrowser (WebKit) through WebKitWebDriver
//
// launch(name) resolves to one kind of browser whatever the engine:
//   browser.name, browser.can    what the driver can do beyond the common set:
//                                cdp, touch (real touch events; else the
//                                mouse stands in), multiTouch, deviceScale,
//                                mobile, offline (cut the network), loseContext,
//                                scriptGesture (a script the driver runs in
//                                the page counts as the user's gesture)
//   browser.newContext({ viewport, hasTouch, deviceScaleFactor, isMobile })
//     a fresh profile: no cache, no offline copy
//   context.newPage(), context.close(), context.setOffline(on) where can.offline
//   page.goto(url), reload(), goBack(), url(), content(),
//     evaluate(fn, arg), waitForFunction(fn, arg, { timeout }), waitForTimeout(ms),
//     screenshot({ path }) (a PNG Buffer), viewportSize(), setViewportSize(size),
//     keyboard.press(key), mouse.click(x, y), click(selector),
//     touch(type, fingers)  type touchStart / touchMove / touchEnd, fingers every
//                           finger now on the glass, [{ id, x, y }] in CSS pixels,
//     on("console", fn(message)) message.type(): log / info / debug / warning /
//                           error, message.text(),
//     on("pageerror", fn(error))
// Playwright-core (with puppeteer-core and pngjs) is installed by tests/web/run
// into a folder outside the repo, NODE_PATH.
"use strict";

const NAMES = ["chromium", "firefox", "webkit"];

function launch(name, extra) {
  if (!NAMES.includes(name)) throw new Error(`no browser engine "${name}" (one of ${NAMES.join(", ")})`);
  return require(`./${name}.cjs`).launch(extra);
}

// What the named engine's driver can do beyond the common set, before any
// browser is opened (tests choose their cases by it).
function capabilities(name) {
  if (!NAMES.includes(name)) throw new Error(`no browser engine "${name}" (one of ${NAMES.join(", ")})`);
  return require(`./${name}.cjs`).CAN;
}

// The console lines and uncaught errors of a driver's page (playwright's
// and puppeteer's say them alike) as every engine's page gives them: a
// message's type() is log, info, debug (a trace too), warning or error.
const CONSOLE_TYPES = { warn: "warning", warning: "warning", error: "error", info: "info", debug: "debug", trace: "debug" };
function listen(page, what, fn) {
  if (what === "console") {
    page.on("console", (m) => {
      const type = CONSOLE_TYPES[m.type()] || "log";
      fn({ type: () => type, text: () => m.text() });
    });
  } else if (what === "pageerror") page.on("pageerror", fn);
}

module.exports = { NAMES, launch, capabilities, listen };
