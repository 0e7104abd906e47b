// How long the browser version takes from the page being asked for to the
// first home frame on screen, in one browser engine (web/engines.cjs:
// chromium, the default, firefox or webkit) with the files served from
// 127.0.0.1: a first visit (every file downloaded) and a
// return visit (files from the offline copy), several times each; then the
// frames a second the home scene keeps up (the game steps once per browser
// frame).
//
// usage: scripts/build-web and tests/web/run (which installs the drivers), then
//   NODE_PATH=~/.cache/pebblewick/npm/playwright-core-1.61.1+puppeteer-core-24.43.1+pngjs-7.0.0/node_modules \
//     node bench/web_start.cjs [build/web] [RUNS] [ENGINE]
"use strict";
const path = require("node:path");
const engines = require("../web/engines.cjs");

async function main() {
  const dir = path.resolve(process.argv[2] || "build/web");
  const runs = Number(process.argv[3] || 5);
  const { serve } = await import(path.join(__dirname, "..", "web", "serve.mjs"));
  const server = await serve(dir, 0);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const engine = process.argv[4] || "chromium";
  const browser = await engines.launch(engine);
  const firstFrame = (page) => page.waitForFunction(() => document.body.dataset.started === "1", null, { timeout: 30000 });
  const times = { "first visit": [], "return visit": [] };
  const rates = [];
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, hasTouch: true });
    const page = await context.newPage();
    let t = Date.now();
    await page.goto(address);
    await firstFrame(page);
    times["first visit"].push(Date.now() - t);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    t = Date.now();
    await page.reload();
    await firstFrame(page);
    times["return visit"].push(Date.now() - t);
    rates.push(await page.evaluate(() => new Promise((done) => {
      let frames = 0;
      const start = performance.now();
      const count = (now) => {
        frames++;
        if (now - start < 3000) requestAnimationFrame(count);
        else done((1000 * frames) / (now - start));
      };
      requestAnimationFrame(count);
    })));
    await context.close();
  }
  await browser.close();
  server.closeAllConnections();
  server.close();
  for (const [what, ms] of Object.entries(times)) {
    ms.sort((a, b) => a - b);
    console.log(`${engine}, ${what}: median ${ms[Math.floor(ms.length / 2)]} ms, best ${ms[0]} ms, worst ${ms[ms.length - 1]} ms (${ms.length} runs)`);
  }
  rates.sort((a, b) => a - b);
  console.log(`${engine}, home scene: ${rates[Math.floor(rates.length / 2)].toFixed(1)} frames a second (median), slowest ${rates[0].toFixed(1)}`);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
