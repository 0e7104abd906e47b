#!/usr/bin/python3
"""Speaks every line of lines.py into assets/sounds/*.mp3.

festival (HTS voice cmu_us_slt_arctic_hts) -> sox: 44.1 kHz mono, leading and
trailing silence trimmed at -50 dB -> every line brought to the same RMS
level, a look-ahead limiter holding its peaks under -1.5 dBFS -> lame 64 kbps
mono. A few words are said inside a short carrier sentence and cut out of it
(see STYLES): said at the end of a sentence they come out clearer than alone.
Also writes spoken.txt, the record of what each file says.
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
SILENCE_DB = -50.0      # what counts as silence, as the sound check measures it
MAX_LEAD = 0.01         # seconds of it before the first sound that are let be
TAIL_PAD = 0.06
SPOKEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "spoken.txt")
FADE_IN = 0.004   # seconds: no click where the trimmed line starts
CUT_TAIL = 0.03   # seconds kept after a word cut out of its carrier sentence


class Style:
    """How a line is spoken: its speaking rate (festival's HTS speed), the
    carrier sentence it is said in ("{w}" stands for the line; None: said on
    its own) and a pitch shift in cents (0: none)."""

    def __init__(self, rate=1.0, carrier=None, cents=0):
        self.rate, self.carrier, self.cents = rate, carrier, cents

    def record(self):
        return "%.2f\t%s\t%d" % (self.rate, self.carrier or "-", self.cents)


# How each kind of line is spoken. A word said inside a carrier sentence is
# cut out of it, from the start of its first sound to just after its last:
# said at the end of a sentence, as a teacher names a letter or a picture
# ("Capital B.", "The fish."), it gets a fuller vowel and a clearer first
# consonant than the synthesiser gives a lone syllable, whose start and end
# it blurs. The spoken sums say a number, stop it after 1 s for the operator,
# stop that after 0.5 s for the next number: numbers (up to "forty five") and
# operators are spoken a little quicker to fit.
STYLES = {
    "letter": Style(0.9, "Capital {w}."),
    "number": Style(1.05, "Count {w}."),
    "item": Style(1.0, "The {w}."),
    "object": Style(1.0, "The {w}."),
    "operator": Style(1.1),
}
# Lines that the ear check (recognise.py, in several ways of listening) heard
# better another way, keyed by kind and text. E and G: this voice's "ee" is
# heard as the "ay" of A and J in every carrier and at every rate; raised by
# two semitones (which also brightens the vowel) it is heard as "ee".
EXCEPTIONS = {
    ("letter", "ay"): Style(0.9, "It is {w}."),
    ("letter", "dee"): Style(0.9, "It is {w}."),
    ("letter", "ess"): Style(0.8, "Capital {w}."),
    ("letter", "ee"): Style(0.75, "The letter {w}.", 200),
    ("letter", "oh"): Style(0.75, "Capital {w}."),
    ("letter", "jee"): Style(0.9, "Capital {w}.", 200),
    ("number", "two"): Style(0.95, "Count {w}."),
    ("item", "corn"): Style(1.0),
}


def style_of(kind, text):
    return EXCEPTIONS.get((kind, text)) or STYLES.get(kind) or Style()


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
    # Levelling can sink a quiet start (the closure before a "d" cut out of a
    # sentence) under the silence level again: then keep only LEAD_PAD of it.
    loud = np.nonzero(np.abs(out.astype(np.int32)) > 32768 * 10 ** (SILENCE_DB / 20))[0]
    if len(loud) and loud[0] > rate * MAX_LEAD:
        out = out[loud[0] - int(rate * LEAD_PAD):]
    with wave.open(dst, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(out.tobytes())


SYNTH_SCM = """(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params (append hts_engine_params (list (list "-r" %(rate).2f))))
(set! u (SynthText "%(text)s"))
(mapcar (lambda (w)
          (format t "word\t%%s\t%%f\t%%f\n" (item.name w)
                  (item.feat w "R:SylStructure.daughter1.daughter1.R:Segment.p.end")
                  (item.feat w "R:SylStructure.daughtern.daughtern.R:Segment.end")))
        (utt.relation.items u 'Word))
(utt.save.wave u "%(wav)s" 'riff)
"""


def synthesise(text, raw, style):
    """The festival wave of a line; with a carrier, only the line's words cut
    out of the carrier sentence (by the word times festival reports)."""
    rate, carrier = style.rate, style.carrier
    if not carrier:
        run(["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)",
             "-eval", '(set! hts_engine_params (append hts_engine_params '
                      '(list (list "-r" %.2f))))' % rate,
             "-o", raw], input=text + "\n")
        return
    before = carrier.split("{w}")[0].split()
    sentence = carrier.replace("{w}", text)
    whole = raw + ".sentence.wav"
    scm = raw + ".scm"
    with open(scm, "w") as f:
        f.write(SYNTH_SCM % {"rate": rate, "text": sentence.replace('"', ''), "wav": whole})
    out = run(["festival", "-b", scm]).stdout
    words = [l.split("\t")[1:] for l in out.splitlines() if l.startswith("word\t")]
    first, last = len(before), len(before) + len(text.split()) - 1
    if len(words) <= last:
        raise RuntimeError("festival read %r as %d words" % (sentence, len(words)))
    start, end = float(words[first][1]), float(words[last][2]) + CUT_TAIL
    run(["sox", whole, raw, "trim", "%.4f" % start, "=%.4f" % end])


def shift_pitch(raw, cents):
    if cents:
        shifted = raw + ".pitch.wav"
        run(["sox", "-R", raw, shifted, "pitch", str(cents)])
        os.replace(shifted, raw)


def speak(name, text, outdir, workdir, style):
    base = os.path.join(workdir, name[:-4])
    raw, trimmed, final = base + ".raw.wav", base + ".trim.wav", base + ".wav"
    synthesise(text, raw, style)
    shift_pitch(raw, style.cents)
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
    todo = [(n, t, style_of(k, t)) for n, k, t in lines.all_lines()
            if not only or n in only]
    jobs = max(1, min(12, os.cpu_count() or 1))
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        futs = {pool.submit(speak, n, t, outdir, workdir, st): n for n, t, st in todo}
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
            f.write("# file<TAB>text<TAB>rate<TAB>carrier sentence<TAB>pitch shift "
                    "in cents, written by voices.py\n")
            for n, t, st in sorted(todo, key=lambda x: x[0]):
                f.write("%s\t%s\t%s\n" % (n, t, st.record()))
    print("voices: %d lines in %s" % (len(todo), outdir))


if __name__ == "__main__":
    main()
