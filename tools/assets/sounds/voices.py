#!/usr/bin/python3
"""Speaks every line of lines.py into assets/sounds/*.mp3.

festival (HTS voice cmu_us_slt_arctic_hts) -> sox: 44.1 kHz mono, leading and
trailing silence trimmed at -50 dB -> every line brought to the same RMS
level, a look-ahead limiter holding its peaks under -1.5 dBFS -> lame 64 kbps
mono. Also writes spoken.txt, the record of what each file says.
Usage: voices.py OUTDIR WORKDIR [NAME ...]   (names limit the run)
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lines  # noqa: E402

TARGET_RMS_DB = -17.0   # every line is brought to this RMS level ...
PEAK_LIMIT_DB = -1.5    # ... and a look-ahead limiter keeps peaks under this
LIMIT_RADIUS = 0.003    # seconds: how far the limiter looks ahead and back
LEAD_PAD = 0.004        # seconds of silence kept before the first sound
TAIL_PAD = 0.06
# Speaking rate by kind of line. The spoken sums say a number, stop it after
# 1 s for the operator, stop that after 0.5 s for the next number: numbers
# (up to "forty five") and operators are spoken a little quicker to fit.
RATES = {"number": 1.05, "operator": 1.1}
SPOKEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "spoken.txt")
FADE_IN = 0.004   # seconds: no click where the trimmed line starts


def run(cmd, **kw):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       text=True, **kw)
    if r.returncode != 0:
        raise RuntimeError("%s failed: %s" % (cmd[0], r.stderr.strip()))
    return r


def levels(wav):
    """(peak dB, RMS dB) of a wav file, from sox stats."""
    err = run(["sox", wav, "-n", "stats"]).stderr
    pk = float(re.search(r"Pk lev dB\s+(-?[\d.]+|-inf)", err).group(1))
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.]+|-inf)", err).group(1))
    return pk, rms


def level_and_limit(src, dst):
    """Bring a line to the RMS target; the synthesiser's rare sharp bursts
    (a plosive can reach full scale) are held under the peak limit by a
    smooth look-ahead gain instead of capping the whole line's loudness."""
    with wave.open(src, "rb") as w:
        rate = w.getframerate()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2") / 32768.0
    ceiling = 10 ** (PEAK_LIMIT_DB / 20)
    r = int(rate * LIMIT_RADIUS)
    y = x
    for _ in range(3):  # limiting lowers the RMS a little: settle in a few steps
        rms = np.sqrt(np.mean(y * y))
        y = y * (10 ** (TARGET_RMS_DB / 20) / rms)
        need = np.minimum(1.0, ceiling / np.maximum(np.abs(y), 1e-9))
        padded = np.pad(need, r, constant_values=1.0)
        windows = np.lib.stride_tricks.sliding_window_view(padded, 2 * r + 1)
        gain = windows.min(axis=1)
        kernel = np.hanning(2 * r + 3)[1:-1]
        gain = np.convolve(np.pad(gain, r, mode="edge"), kernel / kernel.sum(),
                           mode="valid")
        y = y * np.minimum(gain, need)
    out = np.clip(np.round(y * 32767), -32768, 32767).astype("<i2")
    with wave.open(dst, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(out.tobytes())


def speak(name, text, outdir, workdir, rate=1.0):
    base = os.path.join(workdir, name[:-4])
    raw, trimmed, final = base + ".raw.wav", base + ".trim.wav", base + ".wav"
    run(["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)",
         "-eval", '(set! hts_engine_params (append hts_engine_params '
                  '(list (list "-r" %.2f))))' % rate,
         "-o", raw], input=text + "\n")
    run(["sox", "-R", raw, "-r", "44100", "-c", "1", "-b", "16", trimmed,
         "norm", "-1",
         "silence", "1", "0.005", "-50d",
         "reverse", "silence", "1", "0.005", "-50d", "reverse",
         "fade", "h", str(FADE_IN), "pad", str(LEAD_PAD), str(TAIL_PAD)])
    level_and_limit(trimmed, final)
    out = os.path.join(outdir, name)
    run(["lame", "--quiet", "-m", "m", "-b", "64", "-q", "2", final, out])
    pk2, rms2 = levels(final)
    return name, text, pk2, rms2


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    outdir, workdir = sys.argv[1], sys.argv[2]
    only = set(sys.argv[3:])
    os.makedirs(outdir, exist_ok=True)
    os.makedirs(workdir, exist_ok=True)
    todo = [(n, t, RATES.get(k, 1.0)) for n, k, t in lines.all_lines()
            if not only or n in only]
    jobs = max(1, min(12, os.cpu_count() or 1))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futs = {pool.submit(speak, n, t, outdir, workdir, r): n for n, t, r in todo}
        for f in concurrent.futures.as_completed(futs):
            try:
                f.result()
            except Exception as e:  # report every failing line, then stop
                failed += 1
                print("voices.py: %s: %s" % (futs[f], e), file=sys.stderr)
    if failed:
        sys.exit("voices.py: %d voice lines failed" % failed)
    if not only:
        # the record of what the sounds say, so that the checker can tell when
        # a word list changed after the voices were made
        with open(SPOKEN, "w", encoding="utf-8") as f:
            f.write("# file<TAB>text<TAB>rate, written by voices.py\n")
            for n, t, r in sorted(todo):
                f.write("%s\t%s\t%.2f\n" % (n, t, r))
    print("voices: %d lines in %s" % (len(todo), outdir))


if __name__ == "__main__":
    main()
