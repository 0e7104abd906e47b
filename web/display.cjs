// What a browser run headed on a build machine needs around it: a screen
// of its own (Xvfb, for WebGL in the software GL driver) and a sound server
// whose only loudspeaker is a null sink, so that the page's audio context
// can run. Each launch gets its own, stopped when the browser closes, so
// that runs side by side never share a display or a sound server.
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

// Starts Xvfb on the first free display; resolves to { display, stop }.
function startScreen(size = "2400x1800x24") {
  return new Promise((ok, fail) => {
    const x = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "pipe", "pipe"],
    });
    let said = "";
    let err = "";
    x.stderr.on("data", (d) => { err += d; });
    x.once("error", fail);
    x.once("exit", (code) => fail(new Error(`Xvfb ended (${code}) before it had a display: ${err.trim()}`)));
    x.stdio[3].on("data", (d) => {
      said += d;
      if (!said.includes("\n")) return;
      x.removeAllListeners("exit");
      ok({ display: ":" + said.trim(), stop: () => x.kill() });
    });
  });
}

// Starts a PulseAudio daemon of our own with a null sink; resolves to
// { server, stop } (server: the PULSE_SERVER value for the browser).
async function startSound() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pw-pulse-"));
  const socket = path.join(dir, "native");
  const p = spawn("pulseaudio", [
    "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1", "--disallow-exit",
    "-L", `module-native-protocol-unix socket=${socket} auth-anonymous=1`, "-L", "module-null-sink",
    "--log-target=file:" + path.join(dir, "log"),
  ], { stdio: "ignore", env: { ...process.env, HOME: dir, XDG_RUNTIME_DIR: dir, XDG_CONFIG_HOME: dir } });
  let ended = null;
  p.once("exit", (code) => { ended = code; });
  const deadline = Date.now() + 10000;
  while (!fs.existsSync(socket)) {
    if (ended !== null || Date.now() > deadline) {
      const log = fs.existsSync(path.join(dir, "log")) ? fs.readFileSync(path.join(dir, "log"), "utf8") : "";
      throw new Error(`the sound server did not start: ${log.trim().split("\n").slice(-3).join("; ")}`);
    }
    await new Promise((r) => setTimeout(r, 50));
  }
  return {
    server: "unix:" + socket,
    stop: () => {
      p.kill();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Both; resolves to { env, stop } where env is what the browser runs with.
// They are stopped when this process ends too, however it ends.
async function startSurroundings() {
  const screen = await startScreen();
  let sound;
  try {
    sound = await startSound();
  } catch (e) {
    screen.stop();
    throw e;
  }
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    process.removeListener("exit", stop);
    sound.stop();
    screen.stop();
  };
  process.on("exit", stop);
  return { env: { ...process.env, DISPLAY: screen.display, PULSE_SERVER: sound.server }, stop };
}

module.exports = { startSurroundings };
