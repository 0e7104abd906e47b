#!/usr/bin/python3
"""Checks the game's sounds in assets/sounds (exit status 1 on any failure).

- every .mp3 name of tools/assets/manifest.txt (and every sound this stage
  makes) exists;
- each file decodes with mpg123 (the decoder library the game uses) to
  44.1 kHz, mono for voices and effects;
- no sound but BG.mp3 has 30 ms or more of leading silence (-50 dBFS);
- voices: peaks under 0 dBFS and RMS loudness within a +-3 dB band;
- BG.mp3: decodes to exactly the loop length in bg_loop_samples.txt, is
  clearly quieter than the voices and has no jump at its loop point;
- the whole set stays a few MB.
Usage: check_sounds.py [--sounds DIR] [--manifest FILE] [-v]
"""
import argparse
import array
import math
import os
import re
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
import lines  # noqa: E402
import effects  # noqa: E402

SILENCE_DB = -50.0
MAX_LEAD_MS = 30.0
LOUDNESS_BAND_DB = 3.0
BG_QUIETER_DB = 8.0
MAX_TOTAL_BYTES = 6 * 1024 * 1024
# Voices that the game cuts off after a fixed time must have finished by then
# (seconds of sound, up to the last sample above the silence level).
# The spoken sum: first number, after 1 s the operator, after 0.5 s the
# second number, after 1 s "equals".
TIME_LIMITS = [(re.compile(r"L21_S\d+\.mp3$"), 1.0, "a number of a spoken sum is stopped after 1 s"),
               (re.compile(r"(Plus|Minus)_S\.mp3$"), 0.5, "the operator is stopped after 0.5 s")]


def expand(pattern, ranges):
    """All names of one manifest line: each %d takes the values of its range."""
    values = []
    for r in ranges:
        vals = []
        for part in r.split(","):
            m = re.fullmatch(r"(-?\d+)-(-?\d+)", part)
            if m:
                vals.extend(range(int(m.group(1)), int(m.group(2)) + 1))
            elif re.fullmatch(r"-?\d+", part):
                vals.append(int(part))
            else:
                raise ValueError("bad range %r" % r)
        values.append(vals)
    names = [pattern]
    for vals in values:
        names = [n.replace("%d", str(v), 1) for n in names for v in vals]
    return names


def manifest_sounds(path):
    names = []
    with open(path, encoding="utf-8") as f:
        for num, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            toks = line.split()
            if not toks[0].endswith(".mp3"):
                continue
            if toks[0].count("%d") != len(toks) - 1:
                raise ValueError("%s:%d: %d %%d but %d ranges: %s" % (
                    path, num, toks[0].count("%d"), len(toks) - 1, line))
            names.extend(expand(toks[0], toks[1:]))
    return names


def decode(path, tmpdir):
    """(rate, channels, samples per channel as int16 arrays) via mpg123."""
    out = os.path.join(tmpdir, "d.wav")
    r = subprocess.run(["mpg123", "-e", "s16", "-w", out, path],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0 or not os.path.exists(out):
        why = [l for l in r.stderr.splitlines() if "rror" in l or "annot" in l]
        raise ValueError("does not decode as MP3 (mpg123: %s)"
                         % ("; ".join(why[:2]) or "no audio frames found"))
    with wave.open(out, "rb") as w:
        rate, ch, n = w.getframerate(), w.getnchannels(), w.getnframes()
        data = array.array("h", w.readframes(n))
    os.remove(out)
    if sys.byteorder == "big":
        data.byteswap()
    return rate, ch, [data[c::ch] for c in range(ch)]


def db(x):
    return 20 * math.log10(x) if x > 0 else -math.inf


def analyse(chans, rate):
    n = len(chans[0])
    thr = 32768 * 10 ** (SILENCE_DB / 20)
    first, last = n, 0
    for c in chans:
        for i, v in enumerate(c):
            if abs(v) > thr:
                first = min(first, i)
                break
        for i in range(n - 1, -1, -1):
            if abs(c[i]) > thr:
                last = max(last, i + 1)
                break
    peak = max(max(abs(v) for v in c) for c in chans) / 32768.0
    ss = sum(sum(v * v for v in c) for c in chans) / (n * len(chans))
    rms = math.sqrt(ss) / 32768.0
    return {"n": n, "lead_ms": 1000.0 * first / rate, "peak_db": db(peak),
            "rms_db": db(rms), "end_s": last / rate}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sounds", default=os.path.join(REPO, "assets", "sounds"))
    ap.add_argument("--manifest",
                    default=os.path.join(REPO, "tools", "assets", "manifest.txt"))
    ap.add_argument("-v", action="store_true", help="print every file's levels")
    a = ap.parse_args()
    errors = []

    all_lines = lines.all_lines(strict=False)
    voice_names = {n for n, _, _ in all_lines}
    spoken_file = os.path.join(HERE, "spoken.txt")
    if os.path.exists(spoken_file):
        said = {}
        with open(spoken_file, encoding="utf-8") as f:
            for raw in f:
                if raw.startswith("#") or not raw.strip():
                    continue
                n, t = raw.rstrip("\n").split("\t")[:2]
                said[n] = t
        for n, _, t in all_lines:
            if n in said and said[n] != t:
                errors.append("%s: says %r but the word lists now want %r; run "
                              "tools/assets/sounds/build" % (n, said[n], t))
    else:
        errors.append("%s: missing (the record of what the voices say)" % spoken_file)
    effect_names = set(effects.EFFECTS)
    expected = set(voice_names) | effect_names | {"BG.mp3"}
    if os.path.exists(a.manifest):
        try:
            listed = manifest_sounds(a.manifest)
        except ValueError as e:
            errors.append(str(e))
            listed = []
        expected |= set(listed)
    else:
        errors.append("%s: missing (no list of the game's sound names)" % a.manifest)

    present = {f for f in os.listdir(a.sounds) if f.endswith(".mp3")} \
        if os.path.isdir(a.sounds) else set()
    for name in sorted(expected - present):
        errors.append("%s: missing" % os.path.join(a.sounds, name))
    for name in sorted(present - expected):
        print("note: %s is not listed in the manifest" % name)

    info = {}
    total = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name in sorted(present & expected):
            path = os.path.join(a.sounds, name)
            total += os.path.getsize(path)
            try:
                rate, ch, chans = decode(path, tmp)
            except ValueError as e:
                errors.append("%s: %s" % (path, e))
                continue
            if rate != 44100:
                errors.append("%s: sample rate %d, expected 44100" % (path, rate))
            if name != "BG.mp3" and ch != 1:
                errors.append("%s: %d channels, expected mono" % (path, ch))
            if not chans[0]:
                errors.append("%s: decodes to no samples" % path)
                continue
            st = analyse(chans, rate)
            info[name] = st
            if a.v:
                print("%-24s %7.3f s  lead %5.1f ms  peak %6.1f dB  rms %6.1f dB"
                      % (name, st["n"] / rate, st["lead_ms"], st["peak_db"],
                         st["rms_db"]))
            if name != "BG.mp3" and st["lead_ms"] >= MAX_LEAD_MS:
                errors.append("%s: %.1f ms of leading silence (limit %.0f ms)"
                              % (path, st["lead_ms"], MAX_LEAD_MS))
            for pattern, limit, why in TIME_LIMITS:
                if pattern.match(name) and st["end_s"] > limit:
                    errors.append("%s: sounds for %.3f s, but %s" % (path, st["end_s"], why))
            if st["peak_db"] >= -0.05:
                errors.append("%s: clips (peak %.2f dBFS)" % (path, st["peak_db"]))
            if name == "BG.mp3":
                info[name]["seam"] = seam_jump(chans)

    voices = [info[n]["rms_db"] for n in sorted(voice_names) if n in info]
    if voices:
        med = sorted(voices)[len(voices) // 2]
        for n in sorted(voice_names):
            if n in info and abs(info[n]["rms_db"] - med) > LOUDNESS_BAND_DB:
                errors.append("%s: loudness %.1f dB RMS, outside %.1f +- %.0f dB"
                              % (n, info[n]["rms_db"], med, LOUDNESS_BAND_DB))
        print("voices: %d, RMS %.1f .. %.1f dB (median %.1f)"
              % (len(voices), min(voices), max(voices), med))
    if "BG.mp3" in info:
        bg = info["BG.mp3"]
        want_file = os.path.join(HERE, "bg_loop_samples.txt")
        want = int(open(want_file).read().split()[0])
        if bg["n"] != want:
            errors.append("BG.mp3: decodes to %d samples per channel, loop is %d"
                          % (bg["n"], want))
        if voices and bg["rms_db"] > med - BG_QUIETER_DB:
            errors.append("BG.mp3: RMS %.1f dB is not %.0f dB below the voices (%.1f)"
                          % (bg["rms_db"], BG_QUIETER_DB, med))
        jump, typical = bg["seam"]
        if jump > max(4 * typical, 300):
            errors.append("BG.mp3: jump of %d at the loop point (typical step %d)"
                          % (jump, typical))
        print("BG.mp3: %d samples (%.3f s), RMS %.1f dB, loop-point step %d "
              "(typical %d)" % (bg["n"], bg["n"] / 44100.0, bg["rms_db"], jump,
                               typical))
    if total > MAX_TOTAL_BYTES:
        errors.append("sounds take %.1f MB, more than %.1f MB"
                      % (total / 1e6, MAX_TOTAL_BYTES / 1e6))
    print("sounds: %d files, %.2f MB" % (len(info), total / 1e6))
    for e in errors:
        print("error: " + e, file=sys.stderr)
    if errors:
        print("check_sounds: %d problems" % len(errors), file=sys.stderr)
        return 1
    print("check_sounds: all %d sounds good" % len(info))
    return 0


def seam_jump(chans):
    """Step from the last sample to the first, and the 99.9th percentile step
    inside the loop (what a click at the loop point would stand out from)."""
    jump = max(abs(c[0] - c[-1]) for c in chans)
    steps = sorted(abs(c[i + 1] - c[i]) for c in chans
                   for i in range(0, len(c) - 1, 7))
    return jump, steps[int(len(steps) * 0.999)]


if __name__ == "__main__":
    sys.exit(main())
