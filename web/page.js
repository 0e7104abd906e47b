// The page around the game: loading bar, the first touch that lets sound
// start, the browser's back button as the game's back key, the offline
// cache, and nothing that a child's fingers could scroll, zoom or select.
"use strict";

(function () {
  // The page as it came, read before anything here changes it: kept for
  // offline play from this text, not fetched again (a browser with no HTTP
  // cache of its own, as in private browsing, would download it twice).
  // This script is inside the page (web/assemble.py), so it is all here.
  const pageText = "<!doctype html>\n" + document.documentElement.outerHTML;
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const fill = document.getElementById("fill");

  // Options of the desktop program may come in the address:
  // ?scene=Level_2_1&seed=7&set=MUSIC=0
  const args = [];
  const query = new URLSearchParams(location.search);
  for (const [key, value] of query) {
    if (key === "scene" || key === "seed") args.push("--" + key, value);
    else if (key === "set") args.push("--set", value);
  }
  // The canvas gets its size from the page's CSS. SDL follows the CSS size
  // only when it differs from the window size asked for at the start, so
  // ask for one no page ever has.
  args.push("--window", "17x17");

  let started = false;
  const Module = {
    canvas,
    arguments: args,
    preRun: [() => {
      Module.ENV.PEBBLEWICK_ASSETS = "/assets";
      // The game starts once the home scene's pack is in its files.
      packs.fsReady();
    }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Run from its bytes (a blob: address), the program finds nothing by
    // its own address: anything it asks for is beside the page.
    locateFile: (file) => file,
    // The program itself, fetched here: its bytes count on the bar, it is
    // compiled while it arrives, and it is kept for offline play.
    instantiateWasm: (imports, done) => {
      loadProgram(imports).then((r) => done(r.instance, r.module), (e) => cannotLoad("pebblewick.wasm", e));
      return {};
    },
    onAbort: (what) => cannotLoad("the program", what),
    onRuntimeInitialized: () => {
      // The bar goes once the game has drawn its first frame.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        loading.hidden = true;
        started = true;
        document.body.dataset.started = "1";
        showIcons();
        packs.go();
      }));
    },
  };
  window.Module = Module;

  // --- the bar: what the first frame waits for ----------------------------
  // Each file takes the part of the bar that its bytes take on the wire (its
  // Content-Length: the compressed size where the server compresses; the
  // size in the index until its answer has come) and fills it by the share
  // of it that has come: decoded bytes against the decoded size the index
  // gives, one measure on both sides, whether the server compresses or not.
  // The bar never goes back.
  const bar = new Map();  // file -> { got, size, wire }
  let barShown = 0;
  function barEntry(file) {
    if (!bar.has(file)) bar.set(file, { got: 0, size: 0, wire: 0 });
    return bar.get(file);
  }
  function barPart(file, size) {
    const e = barEntry(file);
    e.size = size;
    if (!e.wire) e.wire = size;
    drawBar();
  }
  function barAnswer(file, response) {
    const e = barEntry(file);
    const length = Number(response.headers.get("Content-Length")) || 0;
    if (length > 0) e.wire = length;
    // Sent as it is: the length is the decoded size too.
    if (!e.size && length > 0 && !response.headers.get("Content-Encoding")) e.size = length;
  }
  function barGot(file, got) {
    barEntry(file).got = got;
    drawBar();
  }
  function drawBar() {
    let total = 0, done = 0;
    for (const e of bar.values()) {
      total += e.wire;
      if (e.size) done += e.wire * Math.min(1, e.got / e.size);
    }
    if (total <= 0) return;
    barShown = Math.max(barShown, done / total);
    fill.style.width = 100 * barShown + "%";
  }

  // Reads a response's body to its end, handing each piece to `piece` as
  // it comes (so the checksum is made a little at a time, never in one long
  // task); rejects when the connection breaks off.
  async function readAll(response, piece) {
    if (!response.body || !response.body.getReader) {
      const all = new Uint8Array(await response.arrayBuffer());
      if (piece) piece(all, all.length);
      return all;
    }
    const reader = response.body.getReader();
    const parts = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      parts.push(value);
      got += value.length;
      if (piece) piece(value, got);
    }
    const joining = performance.now();
    const all = new Uint8Array(got);
    let at = 0;
    for (const part of parts) {
      all.set(part, at);
      at += part.length;
    }
    span("pack: joined", joining);
    return all;
  }

  // The page's own work on the main thread, as named spans for the
  // browser's performance tools (bench/web_pack_arrival.cjs reads them).
  function span(name, start) {
    try {
      performance.measure(name, { start, end: performance.now() });
    } catch (e) {}
  }

  // What the page's head asked for already (index.html) is taken from
  // there, once; the rest is fetched now.
  async function fetchOk(url, options) {
    const early = window.pebblewickEarly;
    const asked = early && !(options && options.cache) && early[url];
    if (asked) delete early[url];
    const response = await (asked || fetch(url, options));
    if (!response.ok) throw new Error(url + ": " + response.status + " " + response.statusText);
    return response;
  }

  // Asked for at once, not when the program's script has come and asks:
  // one round trip fewer before the first frame.
  let programResponse = null;
  async function loadProgram(imports) {
    const response = await programResponse;
    barAnswer("pebblewick.wasm", response);
    const [forGame, forKeeping] = response.body ? response.body.tee() : [null, null];
    if (forKeeping) {
      readAll(new Response(forKeeping)).then((bytes) =>
        keepOffline("pebblewick.wasm", bytes, "application/wasm"), () => {});
    }
    if (!forGame) return WebAssembly.instantiate(await response.arrayBuffer(), imports);
    // Counted as it arrives; compiled as it arrives where the browser can.
    const reader = forGame.getReader();
    let got = 0;
    const counted = new ReadableStream({
      async pull(c) {
        const { done, value } = await reader.read();
        if (done) return c.close();
        got += value.length;
        barGot("pebblewick.wasm", got);
        c.enqueue(value);
      },
    });
    const streamed = new Response(counted, { headers: { "Content-Type": "application/wasm" } });
    if (WebAssembly.instantiateStreaming) return WebAssembly.instantiateStreaming(streamed, imports);
    return WebAssembly.instantiate(await streamed.arrayBuffer(), imports);
  }

  // The tab's and the home screen's icon, once the first frame is up: it
  // does not share the link with what that frame waits for. The tab shows
  // the bytes fetched (and kept) here, so the browser fetches no copy of
  // its own beside them.
  function showIcons() {
    fetchOk("icon-192.png")
      .then((r) => r.arrayBuffer())
      .then((bytes) => {
        keepOffline("icon-192.png", new Uint8Array(bytes), "image/png");
        document.getElementById("icon").href = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
        const touch = document.createElement("link");
        touch.rel = "apple-touch-icon";
        touch.href = "icon-192.png";
        document.head.appendChild(touch);
      })
      .catch(() => {});
  }

  // A page being left (a reload, another address) has its downloads cut
  // off: that is said nowhere.
  let leaving = false;
  window.addEventListener("beforeunload", () => { leaving = true; });
  window.addEventListener("pageshow", () => { leaving = false; });

  // --- when the game cannot load at all ------------------------------------
  // A picture, not words: a cloud with a gap, and a round button that tries
  // again. Said once in the log with what was missing.
  let failedToLoad = false;
  function cannotLoad(what, why) {
    if (failedToLoad || started || leaving) return;
    failedToLoad = true;
    console.warn("the game cannot load: " + what + ": " + (why && why.message ? why.message : why));
    loading.hidden = true;
    document.getElementById("failed").hidden = false;
    document.body.dataset.failed = "1";
  }
  document.getElementById("retry").addEventListener("click", () => location.reload());

  // --- packs: the assets, in parts, as the game needs them -------------------
  // packs.json lists the packs (home first: the game starts when it is in),
  // each file's place in its pack, and what each menu item needs. The game
  // asks through pebblewickPacks (platform/sdl: the browser's delivery); the
  // rest download one at a time in the background, in the order given, the
  // packs of the menu on screen first, while the home scene or a menu is on:
  // while an activity plays (the game holds the background download) only
  // what the game asks for comes, and a pack on its way when it began is
  // read to its end but taken in (checked, written, kept) only afterwards.
  const HERE = 0, COMING = 1, UNAVAILABLE = 2;
  const packs = (() => {
    let index = null;
    const byName = new Map();     // pack name -> its entry and state
    const fileState = new Map();  // bare file name -> its pack
    let fsIsReady = false;
    const waitingForFs = [];
    let background = [];          // pack names still to fetch, in order
    let busy = 0;
    // While a new version takes over, no pack starts in the background;
    // these run once none is on its way.
    let handingOver = false;
    const whenQuiet = [];
    let arrived = 0;
    let startNeeds = [];
    // Until the game says the home scene or a menu is on.
    let held = true;

    // Whether a pack read in full may be taken in now, and the promise of
    // when it may: at once for what the game asked for.
    const takeInNow = (p) => !held || p.urgent;
    function whenToTakeIn(p) {
      if (takeInNow(p)) return Promise.resolve();
      return new Promise((go) => { p.wake = go; });
    }
    function wake(p) {
      const go = p.wake;
      p.wake = null;
      if (go) go();
    }
    // Between slices of the work on a pack, the browser draws a frame and
    // answers a touch when one is due.
    const SLICE_MS = 4;
    const aTask = () => new Promise((go) => setTimeout(go, 0));

    function entry(name) { return byName.get(name); }

    // Writes the pack's files into the program's file system, once the game
    // runs a few milliseconds of it at a time; they count as here when all
    // are written.
    async function write(p, bytes) {
      let slice = performance.now();
      const FS = Module.FS;
      for (const [path, at, length] of p.files) {
        if (started && performance.now() - slice > SLICE_MS) {
          span("pack: into the files", slice);
          await aTask();
          slice = performance.now();
        }
        const full = "/assets/" + path;
        FS.mkdirTree(full.slice(0, full.lastIndexOf("/")));
        FS.writeFile(full, bytes.subarray(at, at + length));
      }
      span("pack: into the files", slice);
      p.state = "here";
      arrived++;
      document.body.dataset.packs = String(arrived);
      console.log("pack " + p.name + " arrived");
      if (p.name === "home") document.body.dataset.home = "1";
      if (startNeeds.length && startNeeds.every((n) => entry(n).state === "here")) {
        startNeeds = [];
        Module.removeRunDependency("packs to start with");
      }
      if (arrived === byName.size) allHere();
    }

    function installed(p, bytes) {
      return new Promise((done) => {
        const go = () => write(p, bytes).then(done);
        if (fsIsReady) go();
        else waitingForFs.push(go);
      });
    }

    // One pack: fetched, checked against its length and checksum, fetched
    // again once past every copy when it does not match, then written.
    async function fetchPack(p, urgent) {
      if (urgent) {
        p.urgent = true;
        wake(p);
      }
      if (p.state === "here" || p.loading) return p.loading;
      p.state = "coming";
      p.got = 0;
      busy++;
      p.loading = (async () => {
        try {
          for (let attempt = 0; ; attempt++) {
            const options = attempt ? { cache: "reload" } : {};
            let crc = CRC_START;
            const sumUp = (piece) => {
              const summing = performance.now();
              crc = crc32(crc, piece);
              span("pack: checksum", summing);
            };
            const later = [];  // pieces read while the pack may not be taken in
            const response = await fetchOk(p.file, options);
            const onBar = startNeeds.includes(p.name);
            if (onBar) barAnswer(p.file, response);
            const bytes = await readAll(response, (piece, got) => {
              if (takeInNow(p) && !later.length) sumUp(piece);
              else later.push(piece);
              p.got = got;
              if (onBar) barGot(p.file, got);
            });
            await whenToTakeIn(p);
            for (const piece of later) {
              sumUp(piece);
              if (started) await aTask();
            }
            const sum = crcDone(crc);
            if (bytes.length === p.size && sum === p.crc32) {
              keepOffline(p.file, bytes, "application/octet-stream");
              await installed(p, bytes);
              return;
            }
            const what = `pack ${p.name} is damaged (${bytes.length} of ${p.size} bytes, checksum ${sum} for ${p.crc32})`;
            if (attempt > 0) {
              console.warn(what + ": left out");
              p.state = "damaged";
              if (startNeeds.includes(p.name)) cannotLoad(p.file, what);
              return;
            }
            console.warn(what + ": fetching it again");
          }
        } catch (e) {
          // The network is gone (or the server): asked for again when the
          // game next needs it, or when the browser is back online.
          p.state = "offline";
          if (startNeeds.includes(p.name)) cannotLoad(p.file, e);
        } finally {
          busy--;
          p.loading = null;
          setTimeout(next, 0);
          if (busy === 0) for (const f of whenQuiet.splice(0)) f();
        }
      })();
      return p.loading;
    }

    // The next pack of the background download, one at a time: a touch is
    // answered while one arrives, and a pack the game asks for goes at once.
    function next() {
      if (!going || held || handingOver || busy > 0 || !navigator.onLine && background.length) return;
      while (background.length && entry(background[0]).state === "here") background.shift();
      const name = background.shift();
      if (!name) return;
      const p = entry(name);
      if (p.state === "damaged") return next();
      fetchPack(p, false);
    }

    function load(json) {
      index = json;
      for (const file of ["pebblewick.wasm", "pebblewick.js"]) {
        if (index.program && index.program[file]) barPart(file, index.program[file]);
      }
      for (const p of index.packs) {
        p.state = "missing";
        byName.set(p.name, p);
        for (const [path] of p.files) fileState.set(path.slice(path.lastIndexOf("/") + 1), p);
      }
      background = index.order.filter((n) => byName.has(n));
      // The game starts with the home scene's pack; a scene started from
      // the address (?scene=) with what the menu items that open it need.
      startNeeds = ["home"];
      const scene = query.get("scene");
      for (const [item, name] of Object.entries(index.scenes)) {
        if (name !== scene) continue;
        for (const n of index.items[item]) if (!startNeeds.includes(n)) startNeeds.push(n);
      }
      background = background.filter((n) => !startNeeds.includes(n));
      for (const n of startNeeds) barPart(entry(n).file, entry(n).size);
      for (const n of startNeeds) fetchPack(entry(n), true);
    }

    function needs(item) { return ((index && index.items[item]) || [item]).map(entry).filter(Boolean); }

    // What the game asks (platform/sdl/web_delivery.cpp).
    const api = {
      // 0 here, 1 on its way, 2 not to be had now (the network is gone, or
      // the pack came damaged twice).
      state(item) {
        const list = needs(item);
        if (!index) return COMING;
        if (list.every((p) => p.state === "here")) return HERE;
        if (list.some((p) => p.state === "offline" || p.state === "damaged")) return UNAVAILABLE;
        return COMING;
      },
      // Fetches what `item` needs now, beside the background download.
      ask(item) {
        const list = needs(item).filter((p) => p.state !== "here");
        for (const p of list) if (p.state !== "damaged") fetchPack(p, true);
        return list.length;
      },
      // Seen once each time the game is told a part is not to be had.
      tellUnavailable() {
        showNoNetwork();
      },
      // Share of the bytes `item` needs that have arrived, 0 to 1.
      progress(item) {
        const list = needs(item);
        const total = list.reduce((s, p) => s + p.size, 0);
        const got = list.reduce((s, p) => s + (p.state === "here" ? p.size : Math.min(p.got || 0, p.size)), 0);
        return total ? got / total : 1;
      },
      // The menu on screen leads to these: they go first in the background.
      prefer(items) {
        const first = [];
        for (const item of items) for (const p of needs(item)) if (!first.includes(p.name)) first.push(p.name);
        background = first.concat(background.filter((n) => !first.includes(n)));
        setTimeout(next, 0);
      },
      // Held while an activity plays; let go on the home scene and the menus.
      hold(on) {
        held = !!on;
        if (held) return;
        for (const p of byName.values()) wake(p);
        setTimeout(next, 0);
      },
      // A file of the game's assets that is in a pack still to come.
      coming(file) {
        const p = fileState.get(file);
        return !!p && p.state !== "here";
      },
    };
    Module.pebblewickPacks = api;
    window.addEventListener("online", () => setTimeout(next, 0));
    let going = false;

    return {
      load,
      fsReady() {
        Module.addRunDependency("packs to start with");
        fsIsReady = true;
        for (const f of waitingForFs.splice(0)) f();
      },
      // The game's first frame is up: the rest may come now, without
      // sharing the link with what that frame waited for.
      go() {
        going = true;
        // The home scene's music and voices, whatever scene is on.
        const sounds = entry("home-sounds");
        if (sounds) fetchPack(sounds, true);
        setTimeout(next, 0);
      },
      // Every file of this version, as the offline copy must hold it.
      everything() { return index ? index.packs.map((p) => p.file) : null; },
      // Runs `then` once no pack is on its way, the background download
      // holding meanwhile, until resume().
      quiet(then) {
        handingOver = true;
        if (busy === 0) then();
        else whenQuiet.push(then);
      },
      resume() {
        handingOver = false;
        setTimeout(next, 0);
      },
    };
  })();

  // CRC-32 (the one zlib computes), to refuse a damaged or cut pack.
  const CRC_TABLE = (() => {
    const t = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      t[n] = c >>> 0;
    }
    return t;
  })();
  const CRC_START = 0xffffffff;
  function crc32(c, bytes) {
    for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return c;
  }
  const crcDone = (c) => (c ^ 0xffffffff) >>> 0;

  // --- an activity that needs the network, with the network gone ----------
  // A picture over the game for a moment: a cloud with a gap.
  let noNetworkTimer = 0;
  function showNoNetwork() {
    const picture = document.getElementById("nonet");
    picture.hidden = false;
    document.body.dataset.noNetwork = String(Number(document.body.dataset.noNetwork || 0) + 1);
    clearTimeout(noNetworkTimer);
    noNetworkTimer = setTimeout(() => { picture.hidden = true; }, 2500);
  }

  programResponse = fetchOk("pebblewick.wasm");
  programResponse.catch((e) => cannotLoad("pebblewick.wasm", e));
  // The index comes inside the page (the build writes it there too): the
  // home pack is asked for without waiting for another file.
  const inline = document.getElementById("packs");
  const indexText = inline && inline.textContent.trim()
    ? Promise.resolve(inline.textContent.trim())
    : fetchOk("packs.json").then((r) => r.text());
  indexText
    .then((text) => {
      keepOffline("packs.json", new TextEncoder().encode(text), "application/json");
      packs.load(JSON.parse(text));
    })
    .catch((e) => cannotLoad("packs.json", e));
  // The program's script is fetched here too and run from its bytes, so
  // that the same bytes are kept for offline play: no browser fetches it
  // twice. (It looks for nothing beside itself: the page hands it the
  // program and the files.)
  fetchOk("pebblewick.js")
    .then((r) => {
      barAnswer("pebblewick.js", r);
      return r.text();
    })
    .then((text) => {
      const bytes = new TextEncoder().encode(text);
      barGot("pebblewick.js", bytes.length);
      keepOffline("pebblewick.js", bytes, "text/javascript; charset=utf-8");
      const program = document.createElement("script");
      program.src = URL.createObjectURL(new Blob([text], { type: "text/javascript" }));
      program.onerror = () => cannotLoad("pebblewick.js", "not run");
      document.body.appendChild(program);
    })
    .catch((e) => cannotLoad("pebblewick.js", e));

  // --- sound: browsers let audio start only after a gesture --------------
  // SDL's audio waits, suspended, from the start; nothing is mixed until the
  // context runs, so the title voice and the music are heard from their start.
  // Chrome counts a finger lifted (not put down) as the gesture; Safari
  // only a touchend or a click, and after a call or another app it leaves
  // the context "interrupted" until the next one.
  function startSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && (ctx.state === "suspended" || ctx.state === "interrupted")) ctx.resume();
  }
  for (const type of ["pointerup", "touchend", "mousedown", "click", "keydown"]) {
    window.addEventListener(type, startSound, { capture: true, passive: true });
  }

  // --- touch: every finger is its own touch; the mouse is one finger -----
  // After a touch the browser may make up mouse events for the same
  // contact; the game already had the finger, so they are dropped here.
  let lastTouch = -Infinity;
  const touchTypes = ["touchstart", "touchmove", "touchend", "touchcancel"];
  for (const type of touchTypes) {
    window.addEventListener(type, () => { lastTouch = performance.now(); }, { capture: true, passive: true });
  }
  for (const type of ["mousedown", "mouseup", "mousemove", "click"]) {
    window.addEventListener(type, (e) => {
      if (performance.now() - lastTouch < 1000) {
        e.stopImmediatePropagation();
        e.preventDefault();
      }
    }, { capture: true });
  }

  // --- nothing scrolls, zooms, selects or pops up ----------------------------
  const stop = (e) => e.preventDefault();
  document.addEventListener("contextmenu", stop);
  document.addEventListener("selectstart", stop);
  document.addEventListener("dblclick", stop);
  document.addEventListener("gesturestart", stop);
  document.addEventListener("touchmove", stop, { passive: false });
  window.addEventListener("wheel", (e) => { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
  window.addEventListener("keydown", (e) => {
    // Ctrl and + / - / 0 would zoom the page.
    if ((e.ctrlKey || e.metaKey) && ["+", "-", "=", "0"].includes(e.key)) e.preventDefault();
  });

  // --- the browser's back button is the game's back key ------------------
  // A few history entries stay in front of the page: going back lands on
  // one of them, and the game gets its back key instead of the child
  // leaving. Safari takes an entry made without a gesture together with
  // the one before it (going back from it leaves the page), so each touch
  // or key makes them up again inside the gesture: BACKS presses in a row
  // stay in the game there (from an activity to its menu, home, and one
  // more). The one entry made before any gesture is enough elsewhere: each
  // time the page is back on its own entry it makes that one again.
  const BACKS = 3;
  const entriesInFront = () => Number(history.state && history.state.pebblewick) || 0;
  function entriesUpTo(count) {
    for (let n = entriesInFront(); n < count; n++) history.pushState({ pebblewick: n + 1 }, "");
  }
  entriesUpTo(1);
  for (const type of ["pointerup", "keydown"]) {
    window.addEventListener(type, () => entriesUpTo(BACKS + 1), { capture: true, passive: true });
  }
  window.addEventListener("popstate", () => {
    entriesUpTo(1);
    if (started && Module._pebblewick_back_key) Module._pebblewick_back_key();
  });

  // --- offline: every file is kept after one visit ------------------------
  // What the page fetched goes into this version's offline copy as it comes
  // (the worker of a first visit fetches nothing itself), and so does the
  // page from its own text. The manifest and the large icon, which the
  // browser may have fetched itself, are taken from its cache where it has
  // one; nothing already in the copy is fetched again.
  const kept = new Set();    // asked to be kept
  const stored = new Set();  // in the offline copy
  const toKeep = [];         // [url, a function giving its Response]
  let offlineCache = null;
  const SHELL = ["manifest.webmanifest", "icon-512.png"];
  function keep(url, make) {
    if (kept.has(url)) return;
    kept.add(url);
    toKeep.push([url, make]);
    flushKept();
  }
  function keepOffline(url, bytes, type) {
    keep(url, () => new Response(bytes, { headers: type ? { "Content-Type": type } : {} }));
  }
  async function flushKept() {
    if (!offlineCache) return;
    for (const [url, make] of toKeep.splice(0)) {
      const cache = offlineCache;
      if (!cache) return;
      try {
        if (!(await cache.match(url))) {
          const response = await make();
          const putting = performance.now();
          const put = cache.put(url, response);
          span("kept: handed to the cache", putting);
          await put;
          span("kept: in the cache", putting);
        }
        stored.add(url);
      } catch (e) {
        // (Not when another version took over meanwhile: its copy has all.)
        if (offlineCache === cache && !leaving) console.warn("not kept for offline play: " + url + ": " + e);
      }
    }
    const all = packs.everything();
    const files = all && all.concat(SHELL, ["./", "index.html", "icon-192.png", "pebblewick.js", "pebblewick.wasm", "packs.json"]);
    if (files && files.every((f) => stored.has(f))) document.body.dataset.offline = "1";
  }
  function allHere() {
    const page = new TextEncoder().encode(pageText);
    for (const url of ["./", "index.html"]) keepOffline(url, page, "text/html; charset=utf-8");
    for (const url of SHELL) keep(url, () => fetchOk(url, { cache: "force-cache" }));
  }
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    // Each start with a worker already serving also asks whether a new
    // version is out, rather than leaving the check to the browser, which on
    // a busy device may not make it; with no network there is simply no
    // news. (On a first visit the registration has just fetched it.)
    const returning = !!navigator.serviceWorker.controller;
    navigator.serviceWorker
      .register("sw.js")
      .then((r) => {
        watchForWaiting(r);
        return returning ? r.update().catch(() => {}) : null;
      })
      .catch((e) => console.warn("no offline copy: " + e));
    // A new version's worker, once installed, takes over at once (sw.js
    // asks to), but Chromium may drop that: when the page fetches through
    // the old worker just as the browser stops it to hand over, the old one
    // starts again for the fetch, and the new one then waits, both copies
    // kept, for as long as the page stays open. Asking again helps only
    // while nothing goes through the old worker (a request made during a
    // fetch is dropped too, and no later one counts). So a new version
    // still waiting a second after it installed is asked once no pack is on
    // its way, the background download holding for a moment; and again a
    // while later should it still wait.
    let hurried = null;
    function hurry(r) {
      const waiting = r.waiting;
      if (!waiting || hurried === waiting) return;
      hurried = waiting;
      const ask = () => {
        if (r.waiting !== waiting) return;
        packs.quiet(() => {
          if (r.waiting === waiting) waiting.postMessage("take over");
          setTimeout(() => {
            packs.resume();
            setTimeout(ask, 5000);
          }, 1000);
        });
      };
      setTimeout(ask, 1000);
    }
    function watchForWaiting(r) {
      const follow = (w) => {
        if (w) w.addEventListener("statechange", () => { if (w.state === "installed") hurry(r); });
      };
      follow(r.installing);
      r.addEventListener("updatefound", () => follow(r.installing));
      hurry(r);
    }
    // Kept in the copy of the version the page is, while that version's
    // worker serves the page. When a worker of another version takes over
    // (it has all its files already), nothing more is kept, and a copy of
    // this version the page might have made again after that worker
    // deleted it goes too.
    const keepWhileOurs = async () => {
      const name = "pebblewick-" + JSON.parse(await indexText).version;
      const serving = await workerVersion();
      if (serving === null) return;
      if ("pebblewick-" + serving !== name) {
        offlineCache = null;
        await caches.delete(name);
      } else if (!offlineCache && (await caches.has(name))) {
        const cache = await caches.open(name);
        // A new version may have taken over and deleted this copy between
        // the look and the opening, which then made it again: it goes.
        if ((await workerVersion()) !== serving) return caches.delete(name);
        offlineCache = cache;
        flushKept();
      }
    };
    navigator.serviceWorker.ready.then(keepWhileOurs).catch(() => {});
    navigator.serviceWorker.addEventListener("controllerchange", () => keepWhileOurs().catch(() => {}));
  }

  // The version of the worker that serves the page, or null when none does.
  function workerVersion() {
    const worker = navigator.serviceWorker.controller;
    if (!worker) return Promise.resolve(null);
    return new Promise((answer) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = (m) => answer(m.data && m.data.version);
      worker.postMessage("version", [channel.port2]);
    });
  }
})();
