// What the browser tests and the first-visit benchmark know of the game's
// screen: its design space, the points of each screen and their colours,
// read from the page's pixels, and a child's real touches.
"use strict";
const assert = require("node:assert/strict");
const { PNG } = require("pngjs");

const DESIGN = { width: 1136, height: 640 };
// A tablet's shape, not the game's: the game stretches to it exactly.
const VIEW = { width: 1024, height: 768 };

// The rectangle of the page the game is drawn in, in the page's points:
// the whole window unless a test said otherwise (a phone's safe area).
const drawn = new WeakMap();
function drawnIn(page, rect) {
  drawn.set(page, rect);
}

// Design space (1136 x 640, y up) to the page's pixels, stretched exactly.
function toPage(page, [x, y]) {
  const v = drawn.get(page) || { x: 0, y: 0, ...page.viewportSize() };
  return { x: v.x + (x * v.width) / DESIGN.width, y: v.y + ((DESIGN.height - y) * v.height) / DESIGN.height };
}

// The mean colour of a 9 x 9 square around each design point, on one
// screenshot of the page.
async function colours(page, points) {
  const img = PNG.sync.read(await page.screenshot());
  const k = img.width / page.viewportSize().width;  // screen pixels to the page's point
  return points.map((p) => {
    const { x, y } = toPage(page, p);
    const [cx, cy] = [Math.round(x * k), Math.round(y * k)];
    const sum = [0, 0, 0];
    let n = 0;
    for (let py = Math.max(0, cy - 4); py <= Math.min(img.height - 1, cy + 4); py++) {
      for (let px = Math.max(0, cx - 4); px <= Math.min(img.width - 1, cx + 4); px++) {
        const i = 4 * (py * img.width + px);
        for (let c = 0; c < 3; c++) sum[c] += img.data[i + c];
        n++;
      }
    }
    return sum.map((s) => Math.round(s / n));
  });
}

function near(a, b, tolerance = 40) {
  return a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
}

// Waits until every named design point shows its colour; returns what was seen.
async function waitForColours(page, expected, what, timeoutMs = 8000) {
  const names = Object.keys(expected);
  const deadline = Date.now() + timeoutMs;
  let seen;
  for (;;) {
    seen = await colours(page, names.map((n) => expected[n][0]));
    if (names.every((n, i) => near(seen[i], expected[n][1]))) return seen;
    if (Date.now() > deadline) break;
    await page.waitForTimeout(150);
  }
  const report = names.map((n, i) => `${n}: saw ${seen[i]}, wanted ${expected[n][1]}`).join("; ");
  assert.fail(`${what} not seen: ${report}`);
}

// --- real touches ----------------------------------------------------------------

// One touch event with every finger now on the glass; fingers are
// [id, [x, y]] in design space. (Where the driver has no touch, the mouse:
// web/engines.cjs.)
async function touch(g, type, fingers) {
  await g.page.touch(type, fingers.map(([id, p]) => ({ id, ...toPage(g.page, p) })));
}

async function tap(g, p) {
  await touch(g, "touchStart", [[1, p]]);
  await g.page.waitForTimeout(60);
  await touch(g, "touchEnd", []);
}

async function drag(g, from, to, steps = 12) {
  await touch(g, "touchStart", [[1, from]]);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await touch(g, "touchMove", [[1, [from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]]]);
    await g.page.waitForTimeout(20);
  }
  await touch(g, "touchEnd", []);
}

// Design points of each screen and their colours.
const HOME = {
  sky: [[60, 560], [140, 216, 255]],
  pictures: [[500, 190], [228, 145, 31]],
  numbers: [[630, 190], [51, 112, 207]],
  letters: [[300, 55], [54, 169, 107]],
  bubbles: [[630, 55], [124, 76, 178]],
  sound: [[1053, 140], [52, 180, 168]],
  star: [[1030, 40], [233, 94, 99]],
};
const PICTURES_BUTTON = [401, 233];
// The Pictures menu: its first item (fruits), its third (vehicles) and the
// home button.
const PICTURES_MENU = {
  fruits: [[420, 420], [233, 151, 40]],
  vehicles: [[840, 420], [65, 130, 233]],
  home: [[88, 530], [108, 161, 245]],
};
const FRUITS_BUTTON = [299, 454];
// Picture matching: three pieces wait at the bottom, the faded place at the top.
const PIECES = [[190.8, 125], [568, 125], [945.2, 125]];
const PLACE = [568, 416.67];
// Five points over a piece's middle.
function around([x, y]) {
  return [[0, 0], [-25, 20], [25, 20], [-25, -25], [25, -25]].map(([dx, dy]) => [x + dx, y + dy]);
}
const AROUND_PLACE = around(PLACE);

function changed(a, b) {
  return a.filter((c, i) => !near(c, b[i], 30)).length;
}

module.exports = {
  DESIGN, VIEW, HOME, PICTURES_BUTTON, PICTURES_MENU, FRUITS_BUTTON, PIECES, PLACE, AROUND_PLACE,
  drawnIn, toPage, colours, near, waitForColours, touch, tap, drag, around, changed,
};
