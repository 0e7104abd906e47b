#!/usr/bin/python3
"""Speaks every line of lines.py into assets/sounds/*.mp3.

festival (HTS voice cmu_us_slt_arctic_hts) -> sox: 44.1 kHz mono -> the line
from just before its first sound to the end of its decay, every line brought
to the same RMS level, a look-ahead limiter holding its peaks under -1.5 dBFS,
a short fade in and a 30 ms fade out -> lame 64 kbps mono. A few words are
said inside a short carrier sentence and cut out of it, inside the word (see
STYLES and cut_point): said at the end of a sentence they come out clearer
than alone.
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
START_ABOVE = 6.0       # dB over that where a line's first sound is looked for
TAIL_PAD = 0.06
SPOKEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "spoken.txt")
FADE_IN = 0.004   # seconds: the line fades in over this, before its first sound
FADE_OUT = 0.03   # seconds: every line fades out over its last 30 ms
CUT_TAIL = 0.15   # seconds of the sentence's end kept after a word cut out of it
END_BELOW_PEAK = 35.0  # dB: a line has ended when it stays this far under its peak
END_AFTER = 0.010      # seconds kept after that, where the fade out ends at the latest
FADE_SEARCH = 0.06     # seconds: how far the fade out may move in front of that
FADE_MARGIN_DB = 6.0   # dB: how far under END_TAIL_DB the unencoded end stays
# A sound ends in a fade, not a click, when its last END_TAIL_S before it falls
# under END_FLOOR_DB for good stay under END_TAIL_DB (check_sounds.py checks it
# on every sound after encoding).
END_FLOOR_DB = -60.0
END_TAIL_S = 0.005
END_TAIL_DB = -40.0
# A word is cut out of its sentence at the quietest point this long after the
# start that festival gives it (seconds; see cut_point).
CUT_MARGIN = (0.020, 0.040)
# The consonants raised against the vowels where a style asks for it
# (festival's consonant types: stops, fricatives, affricates), and the
# gain's ramps (seconds; see boost_consonants).
CV_BOOST_TYPES = {"s", "f", "a"}
CV_RAMP = 0.005
CV_HOLD = 0.010


class Style:
    """How a line is spoken: its speaking rate (festival's HTS speed), the
    carrier sentence it is said in ("{w}" stands for the line; None: said on
    its own), a pitch shift in cents (0: none), how many dB its consonants
    are raised against its vowels (0: none; said in a carrier only, see
    boost_consonants) and the vocoder's all-pass constant (None: the
    voice's own; see voice_scm)."""

    def __init__(self, rate=1.0, carrier=None, cents=0, boost=0, alpha=None):
        self.rate, self.carrier, self.cents, self.boost = rate, carrier, cents, boost
        self.alpha = alpha

    def record(self):
        return "%.2f\t%s\t%d\t%d\t%s" % (self.rate, self.carrier or "-", self.cents, self.boost,
                                        "-" if self.alpha is None else "%.3f" % self.alpha)


# How each kind of line is spoken. A word said inside a carrier sentence is
# cut out of it, from just inside its first sound (see cut_point) to the end
# of its decay: said at the end of a sentence, as a teacher names a letter or
# a picture ("Capital B.", "It is the kite."), it gets a fuller vowel and a
# clearer first
# consonant than the synthesiser gives a lone syllable, whose start and end
# it blurs. The spoken sums say a number, stop it after 1 s for the operator,
# stop that after 0.5 s for the next number: numbers (up to "forty five") and
# operators are spoken a little quicker to fit.
STYLES = {
    "letter": Style(0.75, "Capital {w}."),
    "number": Style(1.05, "Count {w}.", boost=6),
    "item": Style(1.0, "It is the {w}."),
    "object": Style(1.0, "It is the {w}."),
    "operator": Style(1.1),
}
# Lines that the ear check (recognise.py, in all its ways of listening, the
# chime and noise among them) heard better another way, keyed by kind and
# text. E and G: this voice's "ee" is heard as the "ay" of A and J in every
# carrier and at every rate; raised by a semitone or so (which also brightens
# the vowel) it is heard as "ee", and it stays inside the pitch range of the
# other letters (check_sounds.py checks that). G also carries better in noise
# with a slightly lower all-pass constant (formants a little higher, pitch
# unchanged). D, P and Z carry better in noise (and P in silence) with their
# consonants raised (see boost_consonants); for all the letters raising them
# cost more than it gained.
EXCEPTIONS = {
    ("letter", "ay"): Style(0.95, "It is {w}."),
    ("letter", "bee"): Style(0.75, "The letter {w}."),
    ("letter", "cue"): Style(0.95, "That is {w}."),
    ("letter", "dee"): Style(1.05, "Now {w}.", boost=8),
    ("letter", "ee"): Style(0.85, "The letter {w}.", 120),
    ("letter", "ef"): Style(0.75, "That is {w}."),
    ("letter", "jee"): Style(0.8, "The letter {w}.", 115, alpha=0.44),
    ("letter", "pee"): Style(0.75, "That is {w}.", boost=8),
    ("letter", "why"): Style(0.75, "That is {w}."),
    ("letter", "zee"): Style(0.85, "The letter {w}.", boost=8),
    ("number", "two"): Style(0.9, "It is {w}."),
    ("number", "six"): Style(1.05, "Count {w}."),
    ("menu", "Coins"): Style(0.9),
    ("item", "bear"): Style(1.0, "Find the {w}."),
    ("item", "boat"): Style(0.9, "The {w}."),
    ("item", "corn"): Style(1.0, "Look, the {w}."),
    ("item", "cow"): Style(1.0, "It is the {w}.", boost=4),
    ("item", "duck"): Style(0.9, "The {w}."),
    ("item", "fish"): Style(1.0, "The {w}."),
    ("item", "orange"): Style(1.0, "Find the {w}."),
    ("item", "pig"): Style(1.2, "That is the {w}."),
    ("item", "shrimp"): Style(1.0, "Find the {w}."),
    ("item", "truck"): Style(1.0, "Find the {w}.", boost=4),
    ("object", "fish"): Style(1.0, "The {w}."),
    ("object", "pig"): Style(1.2, "That is the {w}."),
    ("object", "queen"): Style(1.0, "It is the {w}.", boost=8),
    ("object", "watch"): Style(1.0, "Find the {w}."),
}


# Words said with other phones than festival's lexicon gives them (festival's
# syllables: phones, then stress), where the ear check heard them better so.
# "four" with the vowel of "oh" (as it is said in much of America; with the
# vowel of "saw" it was heard as "five" in noise, in every carrier and rate);
# "coins" with its vowel as the glide from "oh" to "ih" in one syllable (as
# "oy" it was heard as "minus" in every way of listening, every carrier and
# rate).
LEXICON = {
    "four": "((f ow r) 1)",
    "coins": "((k ow ih n z) 1)",
}


def lexicon_scm():
    """The festival commands that add LEXICON to the voice's lexicon."""
    return "".join('(lex.add.entry (quote ("%s" nil (%s))))\n' % (w, p)
                   for w, p in sorted(LEXICON.items()))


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


def level_and_limit(src):
    """Bring a line to the RMS target; the synthesiser's rare sharp bursts
    (a plosive can reach full scale) are held under the peak limit by a
    smooth look-ahead gain instead of capping the whole line's loudness."""
    with wave.open(src, "rb") as w:
        rate = w.getframerate()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2") / 32768.0
    x = x[sound_start(x, rate):sound_end(x, rate)]
    ceiling = 10 ** (PEAK_LIMIT_DB / 20)
    r = int(rate * LIMIT_RADIUS)
    y = x
    # the level counts the silence the line is padded with, as it is played
    length = len(x) + int(rate * LEAD_PAD) + int(rate * TAIL_PAD)
    for _ in range(3):  # limiting lowers the RMS a little: settle in a few steps
        rms = np.sqrt(np.sum(y * y) / length)
        y = y * (10 ** (TARGET_RMS_DB / 20) / rms)
        need = np.minimum(1.0, ceiling / np.maximum(np.abs(y), 1e-9))
        padded = np.pad(need, r, constant_values=1.0)
        windows = np.lib.stride_tricks.sliding_window_view(padded, 2 * r + 1)
        gain = windows.min(axis=1)
        kernel = np.hanning(2 * r + 3)[1:-1]
        gain = np.convolve(np.pad(gain, r, mode="edge"), kernel / kernel.sum(),
                           mode="valid")
        y = y * np.minimum(gain, need)
    # levelling may have sunk a quiet start under the silence level again
    y = y[sound_start(y, rate):]
    return rate, fade_in(y, rate)


def write_wav(path, rate, y):
    out = np.clip(np.round(y * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(out.tobytes())


def sound_start(x, rate):
    """Where a line starts: FADE_IN before its first sample START_ABOVE dB
    over the silence level (a lone faint blip before the first sound does
    not count), so that the fade in runs over the quiet before it and a first
    burst (the "p" of "pig") stays whole."""
    loud = np.nonzero(np.abs(x) > 10 ** ((SILENCE_DB + START_ABOVE) / 20))[0]
    return max(0, loud[0] - int(rate * FADE_IN)) if len(loud) else 0


def sound_end(x, rate):
    """Where a line stops: END_AFTER past the last 5 ms whose RMS is less
    than END_BELOW_PEAK under the line's loudest 5 ms, so that the word's own
    decay and its last release stay (the burst of the "g" of "egg" comes
    after festival's end of the word) and the faint breath of the pause after
    it goes. The synthesiser ends a voiced sound abruptly (some 15 dB in
    5 ms): see fade_out."""
    win = int(0.005 * rate)
    if len(x) <= win:
        return len(x)
    energy = np.convolve(x * x, np.ones(win) / win, mode="valid")
    loud = np.nonzero(energy > energy.max() * 10 ** (-END_BELOW_PEAK / 10))[0]
    return min(len(x), loud[-1] + win + int(rate * END_AFTER))


def fade_in(y, rate):
    """A short fade in, so that the cut start does not click."""
    y = y.copy()
    n = min(len(y), int(rate * FADE_IN))
    if n:
        y[:n] *= np.sin(0.5 * np.pi * np.arange(n) / n)
    return y


def tail_peak_db(x, rate):
    """The peak (dBFS) of the last END_TAIL_S of a sound before it falls
    under END_FLOOR_DB for good: under END_TAIL_DB it ends in a fade, above
    it in a click."""
    loud = np.nonzero(np.abs(x) > 10 ** (END_FLOOR_DB / 20))[0]
    if not len(loud):
        return -np.inf
    end = loud[-1] + 1
    peak = np.max(np.abs(x[max(0, end - int(rate * END_TAIL_S)):end]))
    return 20 * np.log10(peak) if peak > 0 else -np.inf


def fade_out(y, rate, earlier=0.0):
    """A fade out over the last FADE_OUT that falls evenly in decibels, 60 dB
    over its length (the silence after it is a step of less than -60 dBFS),
    ending as late as it can while the end stays FADE_MARGIN_DB under
    END_TAIL_DB. The synthesiser stops a voiced sound abruptly (15 dB in
    5 ms), so where it does, the fade moves in front of that stop, a
    millisecond at a time. MP3 encoding smears the end a little: the margin
    keeps it soft (a 5 ms fade was measured not to be enough, 20-30 ms was)."""
    n = min(len(y), int(rate * FADE_OUT))
    gain = 10 ** (-3 * np.arange(1, n + 1) / max(n, 1))
    step = int(rate * 0.001)
    for back in range(int(rate * earlier), int(rate * FADE_SEARCH), step):
        z = y[:len(y) - back].copy()
        if len(z) <= n:
            break
        z[len(z) - n:] *= gain
        if tail_peak_db(z, rate) < END_TAIL_DB - FADE_MARGIN_DB:
            return z
    z = y.copy()
    z[len(z) - n:] *= gain
    return z


SYNTH_SCM = """(voice_cmu_us_slt_arctic_hts)
%(lexicon)s%(voice)s(set! hts_engine_params (append hts_engine_params (list (list "-r" %(rate).2f))))
(set! u (SynthText "%(text)s"))
(mapcar (lambda (w)
          (format t "word\t%%s\t%%f\t%%f\n" (item.name w)
                  (item.feat w "R:SylStructure.daughter1.daughter1.R:Segment.p.end")
                  (item.feat w "R:SylStructure.daughtern.daughtern.R:Segment.end")))
        (utt.relation.items u 'Word))
(mapcar (lambda (s)
          (format t "seg\t%%s\t%%f\t%%s\n" (item.name s) (item.feat s "end")
                  (item.feat s "ph_ctype")))
        (utt.relation.items u 'Segment))
(utt.save.wave u "%(wav)s" 'riff)
"""


def read_wav(path):
    """(rate, float samples) of a mono 16-bit wav file."""
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2") / 32768.0
    return rate, x


def sentence(text, style, base):
    """Speaks a line in its carrier sentence into base + ".sentence.wav"
    (pitch shifted as the style says) and returns (path, start, end): the
    times festival gives for the start of the line's first sound and the end
    of its last."""
    before = style.carrier.split("{w}")[0].split()
    said = style.carrier.replace("{w}", text)
    whole = base + ".sentence.wav"
    scm = base + ".scm"
    with open(scm, "w") as f:
        f.write(SYNTH_SCM % {"rate": style.rate, "text": said.replace('"', ''), "wav": whole,
                             "lexicon": lexicon_scm(), "voice": voice_scm(style, base)})
    out = run(["festival", "-b", scm]).stdout
    words = [l.split("\t")[1:] for l in out.splitlines() if l.startswith("word\t")]
    first, last = len(before), len(before) + len(text.split()) - 1
    if len(words) <= last:
        raise RuntimeError("festival read %r as %d words" % (said, len(words)))
    shift_pitch(whole, style.cents)
    start, end = float(words[first][1]), float(words[last][2])
    segs, t = [], 0.0
    for l in out.splitlines():
        if l.startswith("seg\t"):
            _, ph, e, ctype = l.split("\t")
            segs.append((ph, t, float(e), ctype))
            t = float(e)
    if style.boost:
        boost_consonants(whole, style.boost,
                         [s for s in segs if s[1] >= start - 1e-6 and s[2] <= end + 1e-6])
    return whole, start, end


# The voice's model; a line whose style sets another all-pass constant is
# spoken by a copy of it that differs only in that value (see voice_scm).
HTS_VOICE = "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice"
HTS_ALPHA = b"OPTION[MCP]:ALPHA=0.45"


def voice_scm(style, base):
    """The festival lines that make the synthesiser use the style's all-pass
    constant: the vocoder's frequency warping, which the voice was made with
    at 0.45; a slightly lower value moves the formants up a little, as a
    brighter vowel, and leaves the pitch alone. "" for the voice as it is."""
    if style.alpha is None:
        return ""
    with open(HTS_VOICE, "rb") as f:
        model = f.read()
    if model.count(HTS_ALPHA) != 1:
        raise RuntimeError("%s: no single %s line to change" % (HTS_VOICE, HTS_ALPHA.decode()))
    path = base + ".htsvoice"
    with open(path, "wb") as f:
        f.write(model.replace(HTS_ALPHA, b"OPTION[MCP]:ALPHA=%.3f" % style.alpha))
    return '(set! hts_engine_params (cons (list "-m" "%s") hts_engine_params))\n' % path


def boost_consonants(path, db, segs):
    """Raises the word's stops, fricatives and affricates (their bursts,
    aspiration and frication) by db against its vowels: the synthesiser
    says a burst some 25 dB under the vowel after it, where noise covers it
    first. The gain rises over CV_RAMP before the consonant's label and
    falls over CV_RAMP after CV_HOLD past its end (the release runs into the
    vowel's start). The level is set later, for the whole line."""
    rate, x = read_wav(path)
    t = np.arange(len(x)) / rate
    gain_db = np.zeros(len(x))
    for ph, s, e, ctype in segs:
        if ctype not in CV_BOOST_TYPES:
            continue
        up = np.clip((t - (s - CV_RAMP)) / CV_RAMP, 0, 1)
        down = np.clip(((e + CV_HOLD + CV_RAMP) - t) / CV_RAMP, 0, 1)
        gain_db = np.maximum(gain_db, db * np.minimum(up, down))
    y = x * 10 ** (gain_db / 20)
    peak = np.max(np.abs(y))
    if peak > 0.98:
        y = y * (0.98 / peak)
    write_wav(path, rate, y)


def cut_point(x, rate, start):
    """Where a word is cut out of its sentence: festival's word times are
    those of its labels, and the vocoder carries the sound before the label
    on for some 20 ms (a vowel or an "l" fading into the word's first
    consonant), so the cut lies inside the word, at the quietest 5 ms
    between CUT_MARGIN[0] and CUT_MARGIN[1] after the label: in the closure
    of a stop, where the carrier's voicing has died away."""
    win = int(0.005 * rate)
    lo = int((start + CUT_MARGIN[0]) * rate)
    hi = int((start + CUT_MARGIN[1]) * rate)
    seg = x[lo:hi + win]
    if len(seg) <= win:
        return start + CUT_MARGIN[0]
    energy = np.convolve(seg * seg, np.ones(win), mode="valid")
    return (lo + int(np.argmin(energy))) / rate


def synthesise(text, raw, style):
    """The festival wave of a line; with a carrier, only the line's words cut
    out of the carrier sentence (by the word times festival reports)."""
    if not style.carrier:
        run(["text2wave", "-eval", "(voice_cmu_us_slt_arctic_hts)",
             "-eval", "(begin %s)" % lexicon_scm(),
             "-eval", '(set! hts_engine_params (append hts_engine_params '
                      '(list (list "-r" %.2f))))' % style.rate,
             "-o", raw], input=text + "\n")
        shift_pitch(raw, style.cents)
        return
    whole, start, end = sentence(text, style, raw)
    rate, x = read_wav(whole)
    start = cut_point(x, rate, start)
    run(["sox", whole, raw, "trim", "%.5f" % start, "=%.5f" % (end + CUT_TAIL)])


def shift_pitch(raw, cents):
    if cents:
        shifted = raw + ".pitch.wav"
        run(["sox", "-R", raw, shifted, "pitch", str(cents)])
        os.replace(shifted, raw)


def speak(name, text, outdir, workdir, style):
    base = os.path.join(workdir, name[:-4])
    raw, trimmed, final = base + ".raw.wav", base + ".trim.wav", base + ".wav"
    synthesise(text, raw, style)
    run(["sox", "-R", raw, "-r", "44100", "-c", "1", "-b", "16", trimmed, "norm", "-1"])
    rate, y = level_and_limit(trimmed)
    out = os.path.join(outdir, name)
    # MP3 encoding smears the end: where the encoded end is not soft, the
    # fade moves 2 ms further forward, until it is
    for earlier in np.arange(0, FADE_SEARCH, 0.002):
        z = np.concatenate([np.zeros(int(rate * LEAD_PAD)), fade_out(y, rate, earlier),
                            np.zeros(int(rate * TAIL_PAD))])
        write_wav(final, rate, z)
        run(["lame", "--quiet", "-m", "m", "-b", "64", "-q", "2", final, out])
        run(["mpg123", "-q", "-e", "s16", "-w", base + ".decoded.wav", out])
        if tail_peak_db(read_wav(base + ".decoded.wav")[1], rate) < END_TAIL_DB:
            break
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
                    "in cents<TAB>consonants raised (dB)<TAB>all-pass constant, written by "
                    "voices.py\n")
            for n, t, st in sorted(todo, key=lambda x: x[0]):
                f.write("%s\t%s\t%s\n" % (n, t, st.record()))
    print("voices: %d lines in %s" % (len(todo), outdir))


if __name__ == "__main__":
    main()
