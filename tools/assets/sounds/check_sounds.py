#!/usr/bin/python3
"""Checks the game's sounds in assets/sounds (exit status 1 on any failure).

- every .mp3 name of tools/assets/manifest.txt (and every sound this stage
  makes) exists;
- each file decodes with mpg123 (the decoder library the game uses) to
  44.1 kHz, mono for voices and effects;
- no sound but BG.mp3 has 30 ms or more of leading silence (-50 dBFS);
- every sound but BG.mp3 (a loop) ends in a fade, not a click: the last
  5 ms before it falls under -60 dBFS stay under -40 dBFS (voices.py
  END_TAIL_S, END_FLOOR_DB, END_TAIL_DB);
- every voice cut out of a carrier sentence starts inside its own word: the
  voice is found in the sentence festival speaks for it again, and its first
  sound lies at least CUT_MARGIN[0] (less START_SMEAR) after the start
  festival gives the word
  (the vocoder carries the carrier's sound on some 20 ms past that);
- voices: peaks under 0 dBFS and RMS loudness within a +-3 dB band;
- BG.mp3: decodes to exactly the loop length in bg_loop_samples.txt, is
  clearly quieter than the voices and has no jump at its loop point;
- one voice for every line: a voice said with a pitch shift (voices.py
  EXCEPTIONS) has its median pitch inside the range of the unshifted voices
  of its kind (the letters), measured as median_pitch does;
- the whole set stays a few MB.
Usage: check_sounds.py [--sounds DIR] [--manifest FILE] [-v]
"""
import argparse
import array
import concurrent.futures
import math
import os
import re
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
import lines  # noqa: E402
import effects  # noqa: E402
import voices  # noqa: E402

SILENCE_DB = -50.0
MAX_LEAD_MS = 30.0
# MP3 coding spreads a little noise in front of a sound's start: the first
# sample above the silence level may come this much (seconds) early.
START_SMEAR = 0.005
LOUDNESS_BAND_DB = 3.0
BG_QUIETER_DB = 8.0
MAX_TOTAL_BYTES = 6 * 1024 * 1024
# How median_pitch finds a voice's pitch.
PITCH_FRAMES_DB = 20.0
PITCH_RANGE = (75.0, 400.0)
PITCH_VOICED = 0.5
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
    tail = max(voices.tail_peak_db(np.asarray(c, dtype=float) / 32768.0, rate) for c in chans)
    peak = max(max(abs(v) for v in c) for c in chans) / 32768.0
    ss = sum(sum(v * v for v in c) for c in chans) / (n * len(chans))
    rms = math.sqrt(ss) / 32768.0
    return {"n": n, "lead_ms": 1000.0 * first / rate, "peak_db": db(peak),
            "rms_db": db(rms), "end_s": last / rate,
            "tail_db": tail}


def median_pitch(x, rate):
    """The median pitch (Hz) of a voice: 40 ms Hann windows every 10 ms, those
    within PITCH_FRAMES_DB of the loudest, each window's autocorrelation peak
    between PITCH_RANGE Hz (parabola through the peak) where it is at least
    PITCH_VOICED of the window's energy. None when no window is voiced."""
    x = np.asarray(x, dtype=float)
    win, hop = int(0.04 * rate), int(0.01 * rate)
    if len(x) < win:
        return None
    frames = np.lib.stride_tricks.sliding_window_view(x, win)[::hop]
    rms = np.sqrt(np.mean(frames ** 2, axis=1))
    lo, hi = int(rate / PITCH_RANGE[1]), int(rate / PITCH_RANGE[0])
    hann = np.hanning(win)
    found = []
    for f in frames[rms >= rms.max() * 10 ** (-PITCH_FRAMES_DB / 20)]:
        f = (f - f.mean()) * hann
        ac = np.correlate(f, f, "full")[win - 1:]
        if ac[0] <= 0:
            continue
        ac = ac / ac[0]
        lag = lo + int(np.argmax(ac[lo:hi]))
        if ac[lag] < PITCH_VOICED:
            continue
        a, b, c = ac[lag - 1], ac[lag], ac[lag + 1]
        bend = a - 2 * b + c
        found.append(rate / (lag + (0.5 * (a - c) / bend if bend else 0.0)))
    return float(np.median(found)) if found else None


def check_pitch(all_lines, decoded, rate=44100):
    """Errors for voices said with a pitch shift whose median pitch lies
    outside the range of the unshifted voices of their kind, and a summary
    line per kind with a shifted voice."""
    errors, summary = [], []
    kinds = {}
    for n, k, t in all_lines:
        if n in decoded:
            kinds.setdefault(k, []).append((n, voices.style_of(k, t).cents))
    for kind, names in sorted(kinds.items()):
        shifted = [(n, c) for n, c in names if c]
        if not shifted:
            continue
        plain = [p for p in (median_pitch(decoded[n], rate) for n, c in names if not c) if p]
        if not plain:
            errors.append("%s: voices with a pitch shift but none without one to compare" % kind)
            continue
        lo, hi = min(plain), max(plain)
        said = []
        for n, cents in sorted(shifted):
            p = median_pitch(decoded[n], rate)
            said.append("%s %s" % (n, "%.1f Hz" % p if p else "unvoiced"))
            if p is None or not lo <= p <= hi:
                errors.append("%s: said %+d cents higher, median pitch %s, outside the "
                              "%.1f .. %.1f Hz of the other %s voices (one voice for all)"
                              % (n, cents, "%.1f Hz" % p if p else "not found", lo, hi, kind))
        summary.append("%s pitch: %.1f .. %.1f Hz unshifted; shifted: %s"
                       % (kind, lo, hi, ", ".join(said)))
    return errors, summary


def check_starts(carried, decoded, tmp):
    """Errors for voices that begin before their own word: each voice is
    found in its carrier sentence, spoken again by festival (which gives the
    same wave every time), by the best match of its first 0.15 s of sound;
    its first sound must lie CUT_MARGIN[0] or more after the start festival
    gives the word. Needs festival; without it, one error says so."""
    if not decoded:
        return []
    if subprocess.run(["sh", "-c", "command -v festival"], stdout=subprocess.PIPE).returncode:
        return ["festival is missing: cannot check where the voices start "
                "(apt-get install festival festvox-us-slt-hts)"]
    thr = 10 ** (SILENCE_DB / 20)

    def one(name):
        text, style = carried[name]
        base = os.path.join(tmp, "start." + name[:-4])
        whole, start, _ = voices.sentence(text, style, base)
        voices.run(["sox", whole, "-r", "44100", base + ".44k.wav"])
        rate, s = voices.read_wav(base + ".44k.wav")
        x = np.asarray(decoded[name], dtype=float) / 32768.0
        loud = np.nonzero(np.abs(x) > thr)[0]
        if not len(loud):
            return "%s: no sound to find in its sentence" % name
        first = loud[0]
        part = x[first:first + int(0.15 * rate)]
        lo = max(0, int((start - 0.1) * rate))
        hi = min(len(s) - len(part), int((start + 0.2) * rate))
        if hi <= lo:
            return "%s: its sentence %r is too short to hold it" % (name, style.carrier)
        windows = np.lib.stride_tricks.sliding_window_view(s[lo:hi + len(part)], len(part))
        score = windows @ part / (np.linalg.norm(windows, axis=1) * np.linalg.norm(part) + 1e-12)
        best = int(np.argmax(score))
        if score[best] < 0.8:
            return ("%s: not found in its sentence %r (best match %.2f): made another way "
                    "than voices.py says?" % (name, style.carrier.replace("{w}", text), score[best]))
        begins = (lo + best) / rate
        if begins < start + voices.CUT_MARGIN[0] - START_SMEAR:
            return ("%s: starts %.0f ms after the start festival gives %r in %r, so with "
                    "the carrier's sound before it (cut it %.0f ms or more inside the word)"
                    % (name, 1000 * (begins - start), text, style.carrier,
                       1000 * voices.CUT_MARGIN[0]))
        return None

    jobs = max(1, min(12, os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        return [e for e in pool.map(one, sorted(decoded)) if e]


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
        errors.append("%s: missing (the record of what the voice_rms say)" % spoken_file)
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

    # voices said at the end of a carrier sentence: name -> (text, style)
    carried = {}
    for n, k, t in all_lines:
        st = voices.style_of(k, t)
        if st.carrier:
            carried[n] = (t, st)
    cut_from = {}
    voice_samples = {}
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
            if name != "BG.mp3" and st["tail_db"] >= voices.END_TAIL_DB:
                errors.append("%s: ends in a click: %.1f dBFS in the last %.0f ms before "
                              "it falls under %.0f dBFS (limit %.0f dBFS; fade it out)"
                              % (path, st["tail_db"], 1000 * voices.END_TAIL_S,
                                 voices.END_FLOOR_DB, voices.END_TAIL_DB))
            if name == "BG.mp3":
                info[name]["seam"] = seam_jump(chans)
            if name in carried:
                cut_from[name] = chans[0]
            if name in voice_names and rate == 44100:
                voice_samples[name] = np.asarray(chans[0], dtype=float) / 32768.0
        errors += check_starts(carried, cut_from, tmp)
    pitch_errors, pitch_summary = check_pitch(all_lines, voice_samples)
    errors += pitch_errors
    for line in pitch_summary:
        print(line)

    voice_rms = [info[n]["rms_db"] for n in sorted(voice_names) if n in info]
    if voice_rms:
        med = sorted(voice_rms)[len(voice_rms) // 2]
        for n in sorted(voice_names):
            if n in info and abs(info[n]["rms_db"] - med) > LOUDNESS_BAND_DB:
                errors.append("%s: loudness %.1f dB RMS, outside %.1f +- %.0f dB"
                              % (n, info[n]["rms_db"], med, LOUDNESS_BAND_DB))
        print("voice_rms: %d, RMS %.1f .. %.1f dB (median %.1f)"
              % (len(voice_rms), min(voice_rms), max(voice_rms), med))
    if "BG.mp3" in info:
        bg = info["BG.mp3"]
        want_file = os.path.join(HERE, "bg_loop_samples.txt")
        want = int(open(want_file).read().split()[0])
        if bg["n"] != want:
            errors.append("BG.mp3: decodes to %d samples per channel, loop is %d"
                          % (bg["n"], want))
        if voice_rms and bg["rms_db"] > med - BG_QUIETER_DB:
            errors.append("BG.mp3: RMS %.1f dB is not %.0f dB below the voice_rms (%.1f)"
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
