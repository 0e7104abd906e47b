// Debian's Chromium as the browser tests and the start benchmark open it:
// WebGL in software (no GPU on a build machine) and none of the browser's
// own background traffic, so the only requests are the page's.
"use strict";
const { chromium } = require("playwright-core");

const FLAGS = [
  "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--no-first-run",
];

// CHROMIUM names another browser binary; extra flags come after ours.
function launch(extraFlags = []) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    args: [...FLAGS, ...extraFlags],
  });
}

module.exports = { launch };
