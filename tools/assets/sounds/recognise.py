#!/usr/bin/python3
"""Ear check by recogniser: pocketsphinx with its US English model, restricted
to the game's own words, hears every voice and says what it heard. The report
gives, per group (letters, numbers, names, praise, the rest), how many files
were heard right and which were misheard as what, once for each way of
listening (CONFIGS).

Usage: recognise.py [--sounds DIR] [--group NAME ...] [--config NAME ...]
                    [--no-lexicon] [-v]
Before that, festival's pronunciation of every word is compared with the
recogniser's dictionary, a second lexicon, and each letter with its name.
Exit status 1 when a letter is pronounced wrongly, or when a group falls under
its target (TARGETS) in the main way of listening ("silence"); the other ways
are reported only. A recogniser is not a child: a grammar this small makes
its choices easy, and it has its own blind spots, so its figures say where a
voice is unclear, not that a child hears it right.
"""
import argparse
import concurrent.futures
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
sys.dont_write_bytecode = True
import lines  # noqa: E402
import voices  # noqa: E402

MODEL = "/usr/share/pocketsphinx/model/en-us"
CMUDICT = os.path.join(MODEL, "cmudict-en-us.dict")
# Letter names as phones, so a letter is one token of the grammar.
LETTER_PHONES = {
    "A": "EY", "B": "B IY", "C": "S IY", "D": "D IY", "E": "IY", "F": "EH F",
    "G": "JH IY", "H": "EY CH", "I": "AY", "J": "JH EY", "K": "K EY",
    "L": "EH L", "M": "EH M", "N": "EH N", "O": "OW", "P": "P IY",
    "Q": "K Y UW", "R": "AA R", "S": "EH S", "T": "T IY", "U": "Y UW",
    "V": "V IY", "W": "D AH B AH L Y UW", "X": "EH K S", "Y": "W AY",
    "Z": "Z IY",
}
# The groups of the report, each heard with a grammar of its own words.
GROUP_OF_KIND = {"letter": "letters", "number": "numbers", "object": "names",
                 "item": "names", "praise": "praise"}
GROUP_ORDER = ["letters", "numbers", "names", "praise", "rest"]
# The least share of each group the recogniser must hear right in the main
# configuration (letters: 24 of 26; the rest, menu words among them: all).
TARGETS = {"letters": 24 / 26, "numbers": 1.0, "names": 0.95, "praise": 1.0, "rest": 1.0}
# Ways of listening. "silence" is the main check: each file padded with 0.3 s
# of digital silence, every group with a grammar of its own words. The others
# listen differently, so that a voice is not tuned to one recogniser's quirks:
# "room" puts faint pink room noise under the file (closer to the recogniser's
# training recordings); "open" gives one grammar of all the game's words, so a
# letter can also be heard as a number or a name; "slow" plays the file 8 %
# slower; "speaker" cuts the bass and the top, as a small tablet speaker does,
# with some room noise; "brisk" plays it 8 % faster with room noise and one
# grammar of all the words.
CONFIGS = {
    "silence": dict(pad=0.3, text="each file padded with 0.3 s of silence, a grammar per group"),
    "room": dict(pad=0.1, noise=0.001, text="0.1 s of padding, faint room noise under the file, a grammar per group"),
    "open": dict(pad=0.3, open=True, text="0.3 s of silence, one grammar of all the game's words"),
    "slow": dict(pad=0.3, tempo=0.92, text="played 8 % slower, 0.3 s of silence, a grammar per group"),
    "speaker": dict(pad=0.2, noise=0.003, band=(350, 4500),
                    text="350 to 4500 Hz only, as from a small speaker, with room noise, a grammar per group"),
    "brisk": dict(pad=0.2, noise=0.002, tempo=1.08, open=True,
                  text="played 8 % faster with room noise, one grammar of all the game's words"),
}
CONFIGS.update({
    # the answer's voice as the game plays it in numbered boxes, counting,
    # letter pairs, letter bubbles and connect the dots: the chime of a right
    # answer starts at the same instant, both at full volume, summed
    "chime": dict(pad=0.3, chime="Sparkle_S_3.mp3",
                  text="the right-answer chime starting with the voice, mixed as the game plays them"),
    # a noisy room: the voice at a fixed level, pink noise NOISE_BELOW_DB
    # under it, once for each of NOISE_SEEDS (the mean is reported)
    "noise": dict(pad=0.1, noise_below=20.0,
                  text="the voice at -26 dBFS in pink noise 20 dB under it, mean over fixed noises"),
})
CONFIG_ORDER = ["silence", "room", "open", "slow", "speaker", "brisk", "chime", "noise"]
VOICE_LEVEL_DB = -26.0   # "noise": the voice's RMS over its sound, whatever the file's level
NOISE_SEEDS = (1, 2, 3)
# The least number heard right in the other ways of listening that have
# targets: letters of 26, the numbers 0 to 30 (a word is right when all its
# files are), names of 88.
# The ways of listening, and their groups (None: all), that fail the check
# when under their target; a shortfall elsewhere would be printed as not
# reached yet (every target is reached now, so all are enforced).
ENFORCED = {"silence": None, "noise": None, "chime": None}
COUNT_TARGETS = {
    "chime": {"letters": 24, "numbers": 30},
    "noise": {"letters": 22, "numbers": 29, "names": 75},
}


def groups():
    """group -> [(file name, expected words)]"""
    out = {g: [] for g in GROUP_ORDER}
    for name, kind, text in lines.all_lines():
        if kind == "letter":
            i = int(re.search(r"_(\d+)\.mp3$", name).group(1))
            words = chr(ord("A") + i - 1)
        else:
            words = re.sub(r"[^a-z' ]", " ", text.lower())
            words = " ".join(words.split())
        out[GROUP_OF_KIND.get(kind, "rest")].append((name, words))
    return out


def load_cmudict():
    d = {}
    with open(CMUDICT, encoding="utf-8") as f:
        for line in f:
            word, _, phones = line.strip().partition(" ")
            base = re.sub(r"\(\d+\)$", "", word)
            d.setdefault(base, []).append(phones)
    return d


def write_grammar(work, tag, phrases, cmu):
    """A dictionary and a grammar that allow exactly the given phrases; a
    capital letter is one token, pronounced as the letter's name."""
    words = sorted({w for p in phrases for w in p.split()})
    dict_path = os.path.join(work, tag + ".dict")
    with open(dict_path, "w") as f:
        for w in words:
            if w in LETTER_PHONES:
                f.write("%s %s\n" % (w, LETTER_PHONES[w]))
                continue
            prons = cmu.get(w)
            if not prons:
                raise KeyError("no pronunciation for %r" % w)
            for i, p in enumerate(prons):
                f.write("%s %s\n" % (w if i == 0 else "%s(%d)" % (w, i + 1), p))
    gram_path = os.path.join(work, tag + ".jsgf")
    alts = " | ".join(sorted(set(phrases)))
    with open(gram_path, "w") as f:
        f.write("#JSGF V1.0;\ngrammar g;\npublic <s> = %s;\n" % alts)
    return dict_path, gram_path


def read_wav(path):
    with wave.open(path, "rb") as w:
        rate = w.getframerate()
        x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2") / 32768.0
    return rate, x


def write_wav(path, rate, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.clip(np.round(x * 32767), -32768, 32767).astype("<i2").tobytes())


def pink_noise(n, seed, rate):
    """n samples of pink noise (power falling 3 dB an octave, from the
    clip's lowest frequency up) of RMS 1, the same for the same seed on every
    machine. (Cut under 20 Hz, the same RMS masks far more: the figures were
    taken with this one.)"""
    white = np.random.default_rng(seed).standard_normal(n)
    spectrum = np.fft.rfft(white)
    f = np.fft.rfftfreq(n, 1.0 / rate)
    shape = np.where(f > 0, 1.0 / np.sqrt(np.maximum(f, 1e-9)), 0.0)
    pink = np.fft.irfft(spectrum * shape, n)
    return pink / np.sqrt(np.mean(pink * pink))


def sound_rms(x):
    """RMS of a sound from its first to its last sample above -50 dBFS."""
    loud = np.nonzero(np.abs(x) > 10 ** (-50 / 20))[0]
    if not len(loud):
        return 0.0
    part = x[loud[0]:loud[-1] + 1]
    return float(np.sqrt(np.mean(part * part)))


def prepare(mp3, work, config, seed=None):
    """The file as the recogniser hears it in one configuration: 16 kHz,
    padded, with tempo change, band limits, the chime and room noise where
    the configuration says."""
    cfg = CONFIGS[config]
    base = os.path.join(work, config + "." + os.path.basename(mp3)[:-4])
    if seed is not None:
        base += ".%d" % seed
    subprocess.run(["mpg123", "-q", "-w", base + ".d.wav", mp3], check=True)
    if cfg.get("chime"):
        chime = os.path.join(os.path.dirname(mp3), cfg["chime"])
        subprocess.run(["mpg123", "-q", "-w", base + ".c.wav", chime], check=True)
        rate, v = read_wav(base + ".d.wav")
        _, c = read_wav(base + ".c.wav")
        n = max(len(v), len(c))
        mix = np.pad(v, (0, n - len(v))) + np.pad(c, (0, n - len(c)))
        write_wav(base + ".d.wav", rate, np.clip(mix, -1.0, 32767 / 32768))
    effects = []
    if cfg.get("tempo"):
        effects += ["tempo", "-s", str(cfg["tempo"])]
    if cfg.get("band"):
        effects += ["highpass", str(cfg["band"][0]), "lowpass", str(cfg["band"][1])]
    effects += ["pad", str(cfg["pad"]), str(cfg["pad"])]
    subprocess.run(["sox", "-R", "-V1", base + ".d.wav", "-r", "16000", "-b", "16", "-c", "1",
                    base + ".p.wav"] + effects, check=True)
    if cfg.get("noise_below"):
        rate, x = read_wav(base + ".p.wav")
        level = sound_rms(x)
        if level > 0:
            x = x * (10 ** (VOICE_LEVEL_DB / 20) / level)
        noise = pink_noise(len(x), seed, rate) * 10 ** ((VOICE_LEVEL_DB - cfg["noise_below"]) / 20)
        write_wav(base + ".16k.wav", rate, np.clip(x + noise, -1.0, 32767 / 32768))
        return base + ".16k.wav"
    if not cfg.get("noise"):
        return base + ".p.wav"
    length = subprocess.run(["soxi", "-D", base + ".p.wav"], stdout=subprocess.PIPE,
                            text=True, check=True).stdout.strip()
    subprocess.run(["sox", "-R", "-n", "-r", "16000", "-b", "16", "-c", "1",
                    base + ".n.wav", "synth", length, "pinknoise", "vol", str(cfg["noise"])],
                   check=True)
    subprocess.run(["sox", "-R", "-m", base + ".p.wav", base + ".n.wav",
                    base + ".16k.wav"], check=True)
    return base + ".16k.wav"


def hear(wav, dict_path, gram_path):
    r = subprocess.run(["pocketsphinx_continuous", "-hmm", os.path.join(MODEL, "en-us"),
                        "-dict", dict_path, "-jsgf", gram_path,
                        "-infile", wav, "-logfn", "/dev/null"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return " ".join(r.stdout.split())


def festival_phones(words, work):
    """word -> the phones festival synthesises for it (its tokeniser, lexicon,
    letter-to-sound rules and post-lexical rules), pauses left out."""
    scm = os.path.join(work, "lex.scm")
    with open(scm, "w") as f:
        # the voices' own additions to festival's lexicon
        f.write("(voice_cmu_us_slt_arctic_hts)\n" + voices.lexicon_scm())
        f.write("""(define (segs text)
  (let ((u (eval (list 'Utterance 'Text text))))
    (Initialize u) (Text u) (Token_POS u) (Token u) (POS u) (Phrasify u)
    (Word u) (Pauses u) (PostLex u)
    (format t "%s\\t" text)
    (mapcar (lambda (s) (format t "%s " (item.name s)))
            (utt.relation.items u 'Segment))
    (format t "\\n")))
""")
        for w in words:
            f.write('(segs "%s")\n' % w.replace('"', ''))
    out = subprocess.run(["festival", "-b", scm], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True).stdout
    result = {}
    for line in out.splitlines():
        word, tab, phones = line.partition("\t")
        if tab:
            result[word] = " ".join(p for p in phones.split() if p != "pau")
    return result


def festival_word(fest, w):
    return fest.get(w, "")


def norm_phones(p):
    p = re.sub(r"\d", "", p.lower()).split()
    return " ".join({"ax": "ah", "axr": "er"}.get(x, x) for x in p)


def lexicon_check(work):
    """Festival's pronunciation of every spoken word against the recogniser's
    dictionary (a second, independent lexicon); letters against their names.
    Returns the number of letters said wrongly."""
    cmu = load_cmudict()
    letters = {}
    words = set()
    for name, kind, text in lines.all_lines():
        toks = re.sub(r"[^a-z' ]", " ", text.lower()).split()
        if kind == "letter":
            i = int(re.search(r"_(\d+)\.mp3$", name).group(1))
            letters[name] = (chr(ord("A") + i - 1), toks)
        words.update(toks)
    fest = festival_phones(sorted(words), work)
    odd = []
    for w in sorted(words):
        got = norm_phones(festival_word(fest, w))
        if not got:
            odd.append("%s: festival has no pronunciation" % w)
        elif w in cmu and got not in {norm_phones(p) for p in cmu[w]}:
            odd.append("%s: festival says /%s/, dictionary /%s/"
                       % (w, got, " / ".join(norm_phones(p) for p in cmu[w])))
    bad = 0
    for name, (letter, toks) in sorted(letters.items()):
        got = " ".join(norm_phones(festival_word(fest, t)) for t in toks)
        if got != norm_phones(LETTER_PHONES[letter]):
            print("lexicon: %s should say %s /%s/ but says /%s/"
                  % (name, letter, norm_phones(LETTER_PHONES[letter]), got))
            bad += 1
    print("lexicon  %3d words, %d letters said right; %d words differ from the "
          "second dictionary" % (len(words), len(letters) - bad, len(odd)))
    for o in odd:
        print("    " + o)
    return bad


def listen(config, sounds, work, cmu, only=None, noise_seeds=NOISE_SEEDS):
    """group -> [(file, expected, heard)] in one configuration."""
    gs = groups()
    if CONFIGS[config].get("open"):
        everything = [w for g in GROUP_ORDER for _, w in gs[g]]
        grammars = {g: write_grammar(work, config + ".all", everything, cmu)
                    for g in GROUP_ORDER}
    else:
        grammars = {g: write_grammar(work, config + "." + g, [w for _, w in gs[g]], cmu)
                    for g in GROUP_ORDER}
    seeds = noise_seeds if CONFIGS[config].get("noise_below") else (None,)
    jobs = [(g, n, w, seed) for g in GROUP_ORDER if not only or g in only
            for n, w in gs[g] for seed in seeds]

    def one(job):
        g, n, w, seed = job
        wav = prepare(os.path.join(sounds, n), work, config, seed)
        return g, n, w, seed, hear(wav, *grammars[g])

    out = {}
    with concurrent.futures.ThreadPoolExecutor(min(12, os.cpu_count() or 1)) as pool:
        for g, n, w, seed, h in pool.map(one, jobs):
            out.setdefault((g, seed), []).append((n, w, h))
    return out


def report(config, result, verbose):
    """Prints one line per group and the misheard files (with noise: the mean
    over the noise draws, and each misheard file with how often); returns the
    groups under their target."""
    print("%s: %s" % (config, CONFIGS[config]["text"]))
    short = []
    for g in GROUP_ORDER:
        runs = [result[k] for k in sorted(result, key=lambda k: k[1] or 0) if k[0] == g]
        if not runs:
            continue
        rights, smalls, wrongs = [], [], {}
        for items in runs:
            wrong = [(n, w, h) for n, w, h in items if h != w]
            rights.append(len(items) - len(wrong))
            for n, w, h in wrong:
                wrongs.setdefault((n, w), []).append(h)
            if g == "numbers":
                # the numbers a child counts with, each word over all its files
                small = {w for n, w, h in items if n.startswith("L21_S") and int(n[5:-4]) <= 30}
                smalls.append(len(small - {w for n, w, h in wrong}))
        count = len(runs[0])
        right = sum(rights) / len(runs)
        extra = ""
        if g == "numbers":
            extra = "; 0 to 30: %s/31" % fmt(sum(smalls) / len(runs))
        under = False
        target = TARGETS.get(g) if config == "silence" else None
        if target is not None and right < target * count - 1e-9:
            under = "UNDER TARGET %.0f %%" % (100 * target)
        want = COUNT_TARGETS.get(config, {}).get(g)
        if want is not None:
            got = sum(smalls) / len(runs) if g == "numbers" else right
            if got < want - 1e-9:
                under = "UNDER TARGET %d%s" % (want, " of 31" if g == "numbers" else "")
        if under:
            short.append("%s %s" % (config, g))
        print("  %-8s %s/%3d heard right (%5.1f %%)%s%s" % (
            g, fmt(right).rjust(5), count, 100.0 * right / count, extra,
            "  " + under if under else ""))
        for (n, w), heard in sorted(wrongs.items()):
            times = " (%d of %d)" % (len(heard), len(runs)) if len(runs) > 1 else ""
            print("      %-22s says %-24r heard %s%s" % (
                n, w, ", ".join(repr(h or "(nothing)") for h in heard), times))
        if verbose:
            for items in runs:
                for n, w, h in items:
                    print("      %-22s %-24s %s" % (n, w, h))
    return short


def fmt(x):
    return ("%d" % x) if abs(x - round(x)) < 1e-9 else ("%.1f" % x)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sounds", default=os.path.join(REPO, "assets", "sounds"))
    ap.add_argument("--group", action="append", choices=GROUP_ORDER,
                    help="limit the check to these groups (default: all)")
    ap.add_argument("--config", action="append", choices=sorted(CONFIGS),
                    help="ways of listening (default: all; the targets are "
                         "checked in 'silence')")
    ap.add_argument("--no-lexicon", action="store_true",
                    help="skip the pronunciation comparison")
    ap.add_argument("--seeds", type=lambda t: tuple(int(v) for v in t.split(",")),
                    default=NOISE_SEEDS,
                    help="the noise draws of 'noise', comma-separated (default %s, where the "
                         "targets are set; others tell whether a choice made on those carries "
                         "over)" % ",".join(map(str, NOISE_SEEDS)))
    ap.add_argument("-v", action="store_true", help="print what every file was heard as")
    a = ap.parse_args()
    cmu = load_cmudict()
    configs = a.config or CONFIG_ORDER
    failed = []
    with tempfile.TemporaryDirectory() as work:
        if not a.no_lexicon and lexicon_check(work):
            failed.append("a letter is pronounced wrongly")
        for config in configs:
            short = report(config, listen(config, a.sounds, work, cmu, a.group, a.seeds), a.v)
            groups_enforced = ENFORCED.get(config, ())
            hard = [sg for sg in short
                    if config in ENFORCED and (groups_enforced is None or sg.split()[1] in groups_enforced)]
            soft = [sg for sg in short if sg not in hard]
            if hard:
                failed.append("under target: " + ", ".join(hard))
            if soft:
                print("recognise: not reached yet: " + ", ".join(soft))
    if failed:
        print("recognise: " + "; ".join(failed), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
