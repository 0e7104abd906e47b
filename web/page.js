// The page around the game: loading bar, the first touch that lets sound
// start, the browser's back button as the game's back key, the offline
// cache, and nothing that a child's fingers could scroll, zoom or select.
"use strict";

(function () {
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
    preRun: [() => { Module.ENV.PEBBLEWICK_ASSETS = "/assets"; }],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // Emscripten reports the download as "Downloading data... (done/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m && Number(m[2]) > 0) fill.style.width = (100 * Number(m[1])) / Number(m[2]) + "%";
    },
    onRuntimeInitialized: () => {
      fill.style.width = "100%";
      // The bar goes once the game has drawn its first frame.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        loading.hidden = true;
        started = true;
        document.body.dataset.started = "1";
      }));
    },
  };
  window.Module = Module;

  // --- sound: browsers let audio start only after a gesture --------------
  // SDL's audio waits, suspended, from the start; nothing is mixed until the
  // context runs, so the title voice and the music are heard from their start.
  // Chrome counts a finger lifted (not put down) as the gesture.
  function startSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  }
  for (const type of ["pointerup", "touchend", "mousedown", "keydown"]) {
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
  // One extra history entry stays in front of the page: going back lands on
  // it again, and the game gets its back key instead of the child leaving.
  function holdPage() {
    if (!(history.state && history.state.pebblewick)) history.pushState({ pebblewick: true }, "");
  }
  holdPage();
  // Some browsers skip entries made before a gesture; make it again then.
  window.addEventListener("pointerup", holdPage, { once: true, capture: true });
  window.addEventListener("popstate", () => {
    holdPage();
    if (started && Module._pebblewick_back_key) Module._pebblewick_back_key();
  });

  // --- offline: every file is kept after one visit ------------------------
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    // Each start also asks whether a new version is out, rather than leaving
    // the check to the browser, which on a busy device may not make it;
    // with no network there is simply no news.
    navigator.serviceWorker
      .register("sw.js")
      .then((r) => r.update().catch(() => {}))
      .catch((e) => console.warn("no offline copy: " + e));
  }
})();
