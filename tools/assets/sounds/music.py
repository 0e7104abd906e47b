#!/usr/bin/python3
"""The background music "BG.mp3": a gentle, cheerful 16-bar loop.

A MIDI file with three passes of the loop is written with mido, rendered by
fluidsynth with the FluidR3_GM soundfont, and the middle pass is cut out, so
the release tails of the pass before it are already sounding at its start and
the loop joins without a gap or a click. lame encodes it at 44.1 kHz with its
gapless header. The loop length in samples is written to bg_loop_samples.txt.
Usage: music.py OUTDIR WORKDIR
"""
import os
import re
import subprocess
import sys

import mido

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
RATE = 44100
BPM = 120
TPB = 480                   # MIDI ticks per beat
BARS = 16
BEATS = 4 * BARS
LOOP_SAMPLES = BEATS * 60 * RATE // BPM     # 32 s
TARGET_RMS_DB = -29.0       # well under the voices (-17 dB RMS)

N = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G",
                                 "G#", "A", "A#", "B"])}


def note(name):
    m = re.fullmatch(r"([A-G]#?)(\d)", name)
    return 12 * (int(m.group(2)) + 1) + N[m.group(1)]


# One bar per entry: chord root, chord tones (bass and keys), melody as
# (note, length in eighths).
SONG = [
    ("C", ["C", "E", "G"], "E5 1 F5 1 G5 2 G5 2 E5 2"),
    ("A", ["A", "C", "E"], "A5 1 G5 1 E5 2 C5 4"),
    ("F", ["F", "A", "C"], "F5 1 G5 1 A5 2 A5 2 F5 2"),
    ("G", ["G", "B", "D"], "D5 1 E5 1 F5 2 E5 2 D5 2"),
    ("C", ["C", "E", "G"], "E5 1 F5 1 G5 2 G5 2 C6 2"),
    ("A", ["A", "C", "E"], "A5 1 G5 1 E5 2 C5 2 E5 2"),
    ("D", ["D", "F", "A"], "F5 2 E5 1 D5 1 A4 2 D5 2"),
    ("G", ["G", "B", "D"], "B4 2 D5 2 G5 4"),
    ("F", ["F", "A", "C"], "A5 2 A5 1 G5 1 F5 2 A5 2"),
    ("G", ["G", "B", "D"], "G5 2 G5 1 F5 1 D5 2 G5 2"),
    ("E", ["E", "G", "B"], "E5 2 G5 1 F5 1 E5 2 B4 2"),
    ("A", ["A", "C", "E"], "C5 2 E5 1 D5 1 C5 2 A4 2"),
    ("D", ["D", "F", "A"], "D5 1 E5 1 F5 2 A5 2 F5 2"),
    ("G", ["G", "B", "D"], "G5 1 A5 1 B5 2 D5 2 G5 2"),
    ("C", ["C", "E", "G"], "C6 2 G5 2 E5 2 C5 2"),
    ("G", ["G", "B", "D"], "D5 2 G4 2 B4 2 D5 2"),
]
assert len(SONG) == BARS

MELODY, KEYS, BASS, DRUMS = 0, 1, 2, 9
PROGRAMS = {MELODY: 12, KEYS: 4, BASS: 32}   # marimba, electric piano, acoustic bass
EIGHTH = TPB // 2


def loop_events(start):
    """(tick, message) of one pass of the loop starting at tick start."""
    ev = []

    def add(ch, pitch, t, length, vel):
        ev.append((t, mido.Message("note_on", channel=ch, note=pitch, velocity=vel)))
        ev.append((t + length, mido.Message("note_off", channel=ch, note=pitch,
                                            velocity=0)))

    for bar, (root, tones, mel) in enumerate(SONG):
        t0 = start + bar * 4 * TPB
        toks = mel.split()
        t = t0
        for name, eighths in zip(toks[::2], toks[1::2]):
            length = int(eighths) * EIGHTH
            add(MELODY, note(name), t, int(length * 0.9), 78)
            t += length
        assert t == t0 + 4 * TPB, "bar %d of the melody is not 4 beats" % (bar + 1)
        # keys: a soft broken chord, one note per eighth
        chord = [note(tn + "4") if note(tn + "4") >= note(tones[0] + "4")
                 else note(tn + "5") for tn in tones]
        pattern = [0, 1, 2, 1, 0, 1, 2, 1]
        for i, idx in enumerate(pattern):
            add(KEYS, chord[idx], t0 + i * EIGHTH, EIGHTH - 20, 44 if i % 2 else 52)
        # bass: root on beat 1, fifth on beat 3
        bass_root = note(root + "2")
        add(BASS, bass_root, t0, 2 * TPB - 40, 70)
        add(BASS, bass_root + 7, t0 + 2 * TPB, 2 * TPB - 40, 62)
        # a light shaker on the eighths
        for i in range(8):
            add(DRUMS, 82, t0 + i * EIGHTH, EIGHTH // 2, 34 if i % 2 else 46)
    return ev


def write_midi(path, passes=3):
    mid = mido.MidiFile(ticks_per_beat=TPB)
    tr = mido.MidiTrack()
    mid.tracks.append(tr)
    ev = [(0, mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(BPM)))]
    for ch, prog in PROGRAMS.items():
        ev.append((0, mido.Message("program_change", channel=ch, program=prog)))
        ev.append((0, mido.Message("control_change", channel=ch, control=91,
                                   value=40)))
    ev.append((0, mido.Message("control_change", channel=KEYS, control=10, value=44)))
    ev.append((0, mido.Message("control_change", channel=MELODY, control=10, value=70)))
    for p in range(passes):
        ev.extend(loop_events(p * BEATS * TPB))
    # note-offs before note-ons at the same tick, otherwise stable order
    ev.sort(key=lambda e: (e[0], 0 if e[1].type == "note_off" else 1))
    now = 0
    for t, msg in ev:
        tr.append(msg.copy(time=t - now))
        now = t
    tr.append(mido.MetaMessage("end_of_track", time=TPB * 8))
    mid.save(path)


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if r.returncode != 0:
        sys.exit("music.py: %s failed: %s" % (cmd[0], r.stderr.strip()))
    return r


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    outdir, work = sys.argv[1], sys.argv[2]
    os.makedirs(outdir, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    mid, raw = os.path.join(work, "bg.mid"), os.path.join(work, "bg_raw.wav")
    cut, final = os.path.join(work, "bg_cut.wav"), os.path.join(work, "bg.wav")
    write_midi(mid)
    # chorus off (its modulation would differ from pass to pass); reverb on
    run(["fluidsynth", "-ni", "-q", "-C", "0", "-R", "1", "-g", "0.5",
         "-r", str(RATE), "-o", "audio.file.format=float", "-F", raw,
         SOUNDFONT, mid])
    run(["sox", "-R", "-D", raw, "-b", "32", "-e", "floating-point", cut,
         "trim", "%ds" % LOOP_SAMPLES, "%ds" % LOOP_SAMPLES])
    err = run(["sox", cut, "-n", "stats"]).stderr
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.]+)", err).group(1))
    pk = float(re.search(r"Pk lev dB\s+(-?[\d.]+)", err).group(1))
    gain = min(TARGET_RMS_DB - rms, -3.0 - pk)
    run(["sox", "-R", "-D", cut, "-b", "16", final, "gain", "%.2f" % gain])
    n = int(run(["soxi", "-s", final]).stdout.strip())
    if n != LOOP_SAMPLES:
        sys.exit("music.py: loop has %d samples, expected %d" % (n, LOOP_SAMPLES))
    run(["lame", "--quiet", "-b", "128", "-q", "2", final,
         os.path.join(outdir, "BG.mp3")])
    with open(os.path.join(HERE, "bg_loop_samples.txt"), "w") as f:
        f.write("%d\n" % LOOP_SAMPLES)
    print("music: BG.mp3, %d samples per channel (%.1f s) at %d Hz"
          % (LOOP_SAMPLES, LOOP_SAMPLES / RATE, RATE))


if __name__ == "__main__":
    main()
