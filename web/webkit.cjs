// Debian's WebKitGTK (MiniBrowser) as the browser tests and the benchmarks
// open it: through its WebDriver (WebKitWebDriver, classic WebDriver over
// HTTP, spoken here directly), on a screen of its own with a null-sink sound
// server, sound held until the first gesture as in Safari. Gives the browser
// described in web/engines.cjs.
//
// Two things the driver lacks are made here:
// - It reports no console lines. Pages reach this browser through a small
//   proxy of ours that puts a script first in each HTML page; the script
//   keeps every console line and uncaught error in the tab's session
//   storage, and each command collects them.
// - Its touch pointer actions arrive in the page as mouse events, so a
//   touch here is the mouse (`can.touch` is false).
"use strict";
const { spawn } = require("node:child_process");
const http = require("node:http");
const net = require("node:net");
const { startSurroundings } = require("./display.cjs");

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const ARGS = ["--automation", "--autoplay-policy=deny"];

const CAN = { cdp: false, touch: false, multiTouch: false, deviceScale: true, mobile: false, offline: false, loseContext: true };

const KEEP = "pw-test-console";
const HOOK = `<script>(() => {
  const keep = (type, text) => {
    try {
      const lines = JSON.parse(sessionStorage.getItem(${JSON.stringify(KEEP)}) || "[]");
      lines.push([type, text]);
      sessionStorage.setItem(${JSON.stringify(KEEP)}, JSON.stringify(lines));
    } catch (e) {}
  };
  for (const [name, type] of [["log", "log"], ["info", "info"], ["debug", "debug"], ["warn", "warning"], ["error", "error"]]) {
    const real = console[name].bind(console);
    console[name] = (...a) => { keep(type, a.map(String).join(" ")); real(...a); };
  }
  addEventListener("error", (e) => keep("pageerror", e.message));
  addEventListener("unhandledrejection", (e) => keep("pageerror", String(e.reason && e.reason.message || e.reason)));
})();</script>`;

function freePort() {
  return new Promise((ok, fail) => {
    const s = net.createServer();
    s.once("error", fail);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

// One proxy per served origin; a page's address is rewritten to it. A
// closed origin is a network failure here too (the socket is cut).
const proxies = new Map();  // "127.0.0.1:port" -> Promise of proxy port
function proxyFor(host) {
  if (!proxies.has(host)) {
    proxies.set(host, new Promise((ok, fail) => {
      const [hostname, port] = host.split(":");
      const server = http.createServer((req, res) => {
        const headers = { ...req.headers, host };
        delete headers["accept-encoding"];  // the HTML is read to put the script in
        const up = http.request({ hostname, port, path: req.url, method: req.method, headers }, (answer) => {
          const html = /text\/html/.test(answer.headers["content-type"] || "");
          if (!html) {
            res.writeHead(answer.statusCode, answer.headers);
            answer.pipe(res);
            return;
          }
          const parts = [];
          answer.on("data", (d) => parts.push(d));
          answer.on("end", () => {
            let body = Buffer.concat(parts).toString("utf8");
            body = /<head>/i.test(body) ? body.replace(/<head>/i, (h) => h + HOOK) : HOOK + body;
            const out = Buffer.from(body);
            res.writeHead(answer.statusCode, { ...answer.headers, "content-length": out.length });
            res.end(out);
          });
        });
        up.on("error", () => res.socket && res.socket.destroy());
        req.pipe(up);
      });
      server.unref();
      server.once("error", fail);
      server.listen(0, "127.0.0.1", () => ok(server.address().port));
    }));
  }
  return proxies.get(host);
}

const KEYS = { Escape: "\uE00C", Enter: "\uE007", Backspace: "\uE003", Tab: "\uE004" };

// A classic WebDriver session of its own driver process: one browser window.
async function openSession(env, view) {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", ["--port=" + port], { stdio: ["ignore", "ignore", "pipe"], env });
  let driverSaid = "";
  driver.stderr.on("data", (d) => { driverSaid = (driverSaid + d).slice(-4000); });
  const base = `http://127.0.0.1:${port}`;
  let queue = Promise.resolve();
  const send = async (method, where, body) => {
    const r = await fetch(base + where, {
      method,
      headers: { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const j = await r.json();
    if (j.value && j.value.error) throw new Error(`WebKitWebDriver ${where}: ${j.value.error}: ${j.value.message}`);
    return j.value;
  };
  // One command at a time, in order, as the driver expects.
  const command = (method, where, body) => (queue = queue.then(() => send(method, where, body), () => send(method, where, body)));
  const deadline = Date.now() + 10000;
  let created;
  for (;;) {
    try {
      created = await send("POST", "/session", {
        capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: process.env.MINIBROWSER || MINIBROWSER, args: ARGS } } },
      });
      break;
    } catch (e) {
      if (Date.now() > deadline || !/fetch failed/.test(String(e))) {
        driver.kill();
        throw new Error(`WebKitWebDriver did not start a browser: ${e.message} ${driverSaid.trim()}`);
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const s = `/session/${created.sessionId}`;
  await command("POST", `${s}/timeouts`, { script: 120000, pageLoad: 120000 });
  return {
    command: (method, where, body) => command(method, s + where, body),
    close: async () => {
      try {
        await command("DELETE", s);
      } finally {
        driver.kill();
      }
    },
    log: () => driverSaid,
  };
}

function wrapPage(session, view) {
  const listeners = { console: [], pageerror: [] };
  const heard = (lines) => {
    for (const [type, text] of lines || []) {
      if (type === "pageerror") listeners.pageerror.forEach((fn) => fn(new Error(text)));
      else listeners.console.forEach((fn) => fn({ type: () => type, text: () => text }));
    }
  };
  // Runs `fn(arg)` in the page (awaiting a promise) and collects the
  // console lines kept since the last command.
  const run = async (fn, arg) => {
    const script = `const done = arguments[arguments.length - 1];
      const take = () => { let l = null; try { l = JSON.parse(sessionStorage.getItem(${JSON.stringify(KEEP)}) || "[]");
        sessionStorage.removeItem(${JSON.stringify(KEEP)}); } catch (e) {} return l; };
      Promise.resolve().then(() => (${fn})(arguments[0])).then(
        (value) => done({ value: value === undefined ? null : value, lines: take() }),
        (e) => done({ error: String(e && e.stack || e), lines: take() }));`;
    const r = await session.command("POST", "/execute/async", { script, args: [arg === undefined ? null : arg] });
    heard(r.lines);
    if (r.error) throw new Error("in the page: " + r.error);
    return r.value;
  };
  const collect = () => run(() => null).catch(() => {});
  // Lines come in between commands too.
  const timer = setInterval(collect, 500);
  timer.unref();
  const shown = (url) => url;
  let upstream = null;  // the page's own origin, behind our proxy
  const toProxy = async (url) => {
    const u = new URL(url);
    upstream = u.host;
    u.host = `127.0.0.1:${await proxyFor(u.host)}`;
    return u.href;
  };
  const fromProxy = (url) => {
    if (!upstream) return url;
    const u = new URL(url);
    u.host = upstream;
    return u.href;
  };
  const actions = (list) => session.command("POST", "/actions", { actions: list });
  const pointer = (type, steps) => ({ type: "pointer", id: type, parameters: { pointerType: type }, actions: steps });
  const down = new Set();
  return {
    raw: session,
    goto: async (url) => {
      await collect();
      await session.command("POST", "/url", { url: await toProxy(url) });
    },
    reload: async () => {
      await collect();
      await session.command("POST", "/refresh", {});
    },
    goBack: async () => {
      await session.command("POST", "/back", {});
    },
    url: () => session.command("GET", "/url").then((u) => shown(fromProxy(u))),
    content: () => session.command("GET", "/source"),
    evaluate: run,
    waitForFunction: async (fn, arg, options = {}) => {
      const deadline = Date.now() + (options.timeout ?? 30000);
      for (;;) {
        const v = await run(fn, arg).catch((e) => (Date.now() > deadline ? Promise.reject(e) : null));
        if (v) return v;
        if (Date.now() > deadline) throw new Error(`waiting for ${String(fn).slice(0, 80)} timed out`);
        await new Promise((r) => setTimeout(r, 100));
      }
    },
    waitForTimeout: (ms) => new Promise((r) => setTimeout(r, ms)),
    screenshot: async (options = {}) => {
      const png = Buffer.from(await session.command("GET", "/screenshot"), "base64");
      if (options.path) require("node:fs").writeFileSync(options.path, png);
      return png;
    },
    viewportSize: () => ({ width: view.width, height: view.height }),
    setViewportSize: async (size) => {
      Object.assign(view, size);
      await fitWindow(session, run, view);
    },
    keyboard: {
      press: (key) => actions([{ type: "key", id: "keys", actions: [{ type: "keyDown", value: KEYS[key] || key }, { type: "keyUp", value: KEYS[key] || key }] }]),
    },
    mouse: {
      click: (x, y) => actions([pointer("mouse", [
        { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" },
        { type: "pointerDown", button: 0 }, { type: "pause", duration: 50 }, { type: "pointerUp", button: 0 },
      ])]),
    },
    click: async (selector) => {
      const found = await session.command("POST", "/element", { using: "css selector", value: selector });
      await session.command("POST", `/element/${Object.values(found)[0]}/click`, {});
    },
    // Every finger now on the glass, [{ id, x, y }] in the page's points;
    // one finger only (the driver's touch is its mouse).
    touch: async (type, fingers) => {
      const f = fingers.find((g) => g.id === 1) || fingers[0];
      const steps = [];
      if (f) steps.push({ type: "pointerMove", x: Math.round(f.x), y: Math.round(f.y), origin: "viewport", duration: 0 });
      if (f && !down.has("touch")) {
        steps.push({ type: "pointerDown", button: 0 });
        down.add("touch");
      } else if (!f && down.has("touch")) {
        steps.push({ type: "pointerUp", button: 0 });
        down.delete("touch");
      }
      if (steps.length) await actions([pointer("touch", steps)]);
    },
    on: (what, fn) => listeners[what] && listeners[what].push(fn),
    stop: () => clearInterval(timer),
  };
}

// The window is sized so that the page's viewport is `view` exactly
// (the window's own bar takes some of it).
async function fitWindow(session, run, view) {
  let want = { width: view.width, height: view.height };
  for (let i = 0; i < 3; i++) {
    await session.command("POST", "/window/rect", want);
    await new Promise((r) => setTimeout(r, 100));
    const [w, h] = await run(() => [innerWidth, innerHeight]);
    if (w === view.width && h === view.height) return;
    want = { width: want.width + view.width - w, height: want.height + view.height - h };
  }
}

async function launch() {
  const around = await startSurroundings();
  const open = new Set();
  return {
    name: "webkit",
    can: CAN,
    newContext: async (options = {}) => {
      const view = { width: 1280, height: 720, ...(options.viewport || {}) };
      // A sharp screen: the whole browser drawn at that scale (each context
      // here is a browser of its own).
      const scale = options.deviceScaleFactor || 1;
      const session = await openSession(scale === 1 ? around.env : { ...around.env, GDK_SCALE: String(scale) }, view);
      open.add(session);
      let page = null;
      return {
        raw: session,
        newPage: async () => {
          if (page) throw new Error("a WebKit context here has one page");
          page = wrapPage(session, view);
          await fitWindow(session, page.evaluate, view);
          return page;
        },
        close: async () => {
          if (page) page.stop();
          open.delete(session);
          await session.close();
        },
      };
    },
    close: async () => {
      try {
        for (const s of open) await s.close();
      } finally {
        around.stop();
      }
    },
  };
}

module.exports = { launch, ARGS, CAN };
