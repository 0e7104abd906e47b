#!/usr/bin/python3
"""Synthesises the game's sound effects with sox (44.1 kHz mono) and encodes
them with lame at 64 kbps. Every effect starts sounding at once and ends in a
fade that falls evenly in decibels (sox's logarithmic fade: a straight or
quarter-sine fade drops from -40 to -60 dBFS too fast, and its end clicks).
Usage: effects.py OUTDIR WORKDIR
"""
import os
import random
import subprocess
import sys

RATE = "44100"
# Peak of the right-answer chime (dBFS). It starts at the same instant as the
# voice that names the answer, and the game mixes both at full volume: at
# -3 dBFS it was some 4 LU louder than the voices and covered the letters;
# at -15 it sits under the voice and still rings out above the music, and
# its pings lie above the voice's consonants (7-10.5 kHz).
CHIME_PEAK_DB = -15

# name -> what it is for
EFFECTS = {
    "Sparkle_S_3.mp3": "a right answer: a short run of bright pings",
    "Sparkle_S_6.mp3": "a category button on the home scene: a longer rising sparkle",
    "Swipe_S.mp3": "a piece dropped in the wrong place flies home: a soft whoosh",
    "Tap_1.mp3": "back, home and replay buttons, number keys: a soft pop",
    "Tap_2.mp3": "a letter tile lands in its box: a wooden knock",
    "Tap_3.mp3": "home-scene controls, menu home button, picking up a clock or letter: a light tick",
    "Wrong_Sound.mp3": "a wrong answer: a short gentle buzzer",
    "Claps.mp3": "a word is complete: a small crowd clapping",
    "pencil_trace.mp3": "tracing a letter: a pencil scribble (1.38 s)",
}


def sox(*args):
    cmd = ["sox", "-R", "-V1"] + [str(a) for a in args]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        raise RuntimeError("sox %s: %s" % (" ".join(cmd[3:]), r.stderr.strip()))


def tone(path, *synth):
    sox("-n", "-r", RATE, "-c", "1", "-b", "16", path, "synth", *synth)


def mix(out, parts, *effects):
    """Mix several mono files (each already padded to its start time)."""
    if len(parts) == 1:
        sox(parts[0], out, *effects)
    else:
        sox("-m", *parts, out, *effects)


def pings(work, name, freqs, step, length, gains):
    """Bell-like pings: a quick attack and a fast logarithmic decay."""
    parts = []
    for i, (f, g) in enumerate(zip(freqs, gains)):
        p = os.path.join(work, "%s_%d.wav" % (name, i))
        tone(p, length, "sine", f,
             "fade", "l", 0.002, length, length - 0.002,
             "gain", g, "pad", "%.4f" % (i * step))
        h = os.path.join(work, "%s_%d_h.wav" % (name, i))
        tone(h, length * 0.5, "sine", f * 2.01,
             "fade", "l", 0.002, length * 0.5, length * 0.5 - 0.002,
             "gain", g - 12, "pad", "%.4f" % (i * step))
        parts += [p, h]
    return parts


def make(name, work):
    w = lambda s: os.path.join(work, s)  # noqa: E731
    out = w(name[:-4] + ".wav")
    if name == "Sparkle_S_3.mp3":
        # above the band of the voice that names the answer with it: at
        # 2.6-4.7 kHz the pings covered the letters' and numbers'
        # consonants, and at 5.3-9.4 kHz still the bursts and hiss of B, D,
        # P, V, Z and the "ee" of E and G
        freqs = [7040, 8372, 7902, 9398, 10548]
        parts = pings(work, "sp3", freqs, 0.045, 0.3, [-6, -8, -8, -9, -10])
        mix(out, parts, "pad", 0, 0.3, "reverb", 35, 50, 30, "norm", CHIME_PEAK_DB,
            "fade", "t", 0, "-0", 0.12)
    elif name == "Sparkle_S_6.mp3":
        freqs = [2093, 2349, 2637, 3136, 3520, 4186, 4699, 5274]
        parts = pings(work, "sp6", freqs, 0.07, 0.4,
                      [-6, -7, -7, -8, -8, -9, -9, -10])
        mix(out, parts, "pad", 0, 0.4, "reverb", 40, 50, 40, "norm", -3,
            "fade", "t", 0, "-0", 0.15)
    elif name == "Swipe_S.mp3":
        noise, sweep = w("sw_n.wav"), w("sw_s.wav")
        tone(noise, 0.32, "pinknoise", "sinc", "600-3500",
             "fade", "h", 0.004, 0.32, 0.2)
        tone(sweep, 0.32, "sine", "250-900", "gain", -12,
             "fade", "h", 0.004, 0.32, 0.2)
        mix(out, [noise, sweep], "norm", -4)
    elif name == "Tap_1.mp3":
        tone(out, 0.06, "sine", "900-300", "fade", "l", 0.001, 0.06, 0.03,
             "norm", -6)
    elif name == "Tap_2.mp3":
        tone(out, 0.12, "sine", 620, "sine", 1240, "sine", 1870, "remix", "-",
             "fade", "l", 0.001, 0.12, 0.1, "norm", -3)
    elif name == "Tap_3.mp3":
        tone(out, 0.05, "triangle", "1600-900", "fade", "l", 0.001, 0.05, 0.03,
             "lowpass", 5000, "norm", -5)
    elif name == "Wrong_Sound.mp3":
        two = w("buzz2.wav")
        sox("-n", "-r", RATE, "-c", "2", "-b", "16", two,
            "synth", 0.45, "square", 150, "square", 156)
        sox(two, "-c", "1", out, "lowpass", 1400, "lowpass", 2500,
            "fade", "l", 0.004, 0.45, 0.12, "norm", -9)
    elif name == "Claps.mp3":
        rnd = random.Random(7)  # fixed seed: the same claps every build
        parts, t = [], 0.0
        for i in range(26):
            p = w("clap_%d.wav" % i)
            centre = rnd.uniform(1000, 1800)
            tone(p, 0.07, "whitenoise", "sinc", "%d-%d" % (centre * 0.6, centre * 1.9),
                 "fade", "p", 0.0005, 0.07, 0.065, "gain", rnd.uniform(-4, 0),
                 "pad", "%.4f" % t)
            parts.append(p)
            t += rnd.uniform(0.03, 0.09) if i % 2 else rnd.uniform(0.05, 0.1)
        parts[-1:] = [parts[-1]]
        mix(out, parts, "pad", 0, 0.3, "reverb", 30, 50, 40, "norm", -3,
            "fade", "t", 0, "-0", 0.25)
    elif name == "pencil_trace.mp3":
        # the scene restarts it every 1.38 s while the child keeps tracing
        tone(out, 1.38, "whitenoise", "highpass", 2500, "lowpass", 6000, "lowpass", 8000,
             "tremolo", 11, 70, "tremolo", 3.2, 40,
             "fade", "h", 0.003, 1.38, 0.15, "norm", -8)
    else:
        raise KeyError(name)
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    outdir, work = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    for name in EFFECTS:
        wav = make(name, work)
        r = subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", "-q", "2",
                            wav, os.path.join(outdir, name)],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if r.returncode != 0:
            sys.exit("effects.py: lame %s: %s" % (name, r.stderr.strip()))
    print("effects: %d sounds in %s" % (len(EFFECTS), outdir))


if __name__ == "__main__":
    main()
