#!/usr/bin/python3
"""Ear check by recogniser: pocketsphinx, restricted to the game's own words,
hears every letter, number, hour, letter object, item and coin voice and says
which one it heard. A voice heard as another of its group is reported.

Usage: recognise.py [--sounds DIR] [--group NAME ...] [-v]
Before that, festival's pronunciation of every word is compared with the
recogniser's dictionary, a second lexicon, and each letter with its name.
Exit status 1 when a letter is pronounced wrongly, or a letter or a number
is heard as another one (also when asked to choose between just the two),
except for a few confusions this recogniser makes on correct letters; the
other groups are reported only, since the recogniser itself errs on a few
words.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True
import lines  # noqa: E402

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
STRICT_GROUPS = {"letter", "number"}
# Letters this recogniser mistakes for another even in a two-way choice,
# although festival's lexicon gives them the right sounds (the lexicon check
# below proves that): the recogniser's own weakness on single synthetic
# syllables of the E-set and on vowels without a consonant. Any other
# confusion fails the check.
KNOWN_CONFUSIONS = {("C", "T"), ("D", "J"), ("E", "B"), ("G", "J"), ("O", "L"),
                    ("S", "X"), ("Z", "D"), ("V", "D"), ("V", "B"), ("A", "N"),
                    ("A", "K"), ("P", "D")}


def groups():
    """group -> [(file name, expected words)]"""
    out = {}
    for name, kind, text in lines.all_lines():
        if kind == "letter":
            i = int(re.search(r"_(\d+)\.mp3$", name).group(1))
            words = chr(ord("A") + i - 1)
        else:
            words = re.sub(r"[^a-z' ]", " ", text.lower())
            words = " ".join(words.split())
        if name.startswith(("L17_", "L18_")):
            continue  # the same number words as L21_S1.. L21_S12
        out.setdefault(kind, []).append((name, words))
    return out


def load_cmudict():
    d = {}
    with open(CMUDICT, encoding="utf-8") as f:
        for line in f:
            word, _, phones = line.strip().partition(" ")
            base = re.sub(r"\(\d+\)$", "", word)
            d.setdefault(base, []).append(phones)
    return d


def write_grammar(work, kind, phrases, cmu):
    words = sorted({w for p in phrases for w in p.split()})
    dict_path = os.path.join(work, kind + ".dict")
    with open(dict_path, "w") as f:
        for w in words:
            if kind.startswith("letter"):
                f.write("%s %s\n" % (w, LETTER_PHONES[w]))
                continue
            prons = cmu.get(w)
            if not prons:
                raise KeyError("no pronunciation for %r" % w)
            for i, p in enumerate(prons):
                f.write("%s %s\n" % (w if i == 0 else "%s(%d)" % (w, i + 1), p))
    gram_path = os.path.join(work, kind + ".jsgf")
    alts = " | ".join(sorted(set(phrases)))
    with open(gram_path, "w") as f:
        f.write("#JSGF V1.0;\ngrammar g;\npublic <s> = %s;\n" % alts)
    return dict_path, gram_path


def hear(mp3, dict_path, gram_path, work):
    base = os.path.join(work, os.path.basename(mp3)[:-4])
    subprocess.run(["mpg123", "-q", "-w", base + ".d.wav", mp3], check=True)
    # the recogniser hears best with a little quiet room noise around the
    # word, as in its training recordings (digital silence throws off its
    # noise and level estimates)
    subprocess.run(["sox", "-R", base + ".d.wav", "-r", "16000", "-b", "16", "-c", "1",
                    base + ".p.wav", "pad", "0.1", "0.1"], check=True)
    length = subprocess.run(["soxi", "-D", base + ".p.wav"], stdout=subprocess.PIPE,
                            text=True, check=True).stdout.strip()
    subprocess.run(["sox", "-R", "-n", "-r", "16000", "-b", "16", "-c", "1",
                    base + ".n.wav", "synth", length, "pinknoise", "vol", "0.001"],
                   check=True)
    subprocess.run(["sox", "-R", "-m", base + ".p.wav", base + ".n.wav",
                    base + ".16k.wav"], check=True)
    r = subprocess.run(["pocketsphinx_continuous", "-hmm", os.path.join(MODEL, "en-us"),
                        "-dict", dict_path, "-jsgf", gram_path,
                        "-infile", base + ".16k.wav", "-logfn", "/dev/null"],
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return " ".join(r.stdout.split())


def festival_phones(words, work):
    """word -> the phones festival synthesises for it (its tokeniser, lexicon,
    letter-to-sound rules and post-lexical rules), pauses left out."""
    scm = os.path.join(work, "lex.scm")
    with open(scm, "w") as f:
        f.write("""(voice_cmu_us_slt_arctic_hts)
(define (segs text)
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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sounds", default=os.path.join(REPO, "assets", "sounds"))
    ap.add_argument("--group", action="append",
                    help="letter, number, hour, object, item, coin, praise, "
                         "question, operator, menu (default: all)")
    ap.add_argument("-v", action="store_true")
    a = ap.parse_args()
    cmu = load_cmudict()
    bad_strict = 0
    with tempfile.TemporaryDirectory() as work:
        bad_strict += lexicon_check(work)
        for kind, items in sorted(groups().items()):
            if a.group and kind not in a.group:
                continue
            if kind == "title":
                continue
            try:
                d, g = write_grammar(work, kind, [w for _, w in items], cmu)
            except KeyError as e:
                print("%s: skipped (%s)" % (kind, e))
                continue
            with concurrent.futures.ThreadPoolExecutor(12) as pool:
                heard = list(pool.map(
                    lambda it: hear(os.path.join(a.sounds, it[0]), d, g, work), items))
            wrong = [(n, w, h) for (n, w), h in zip(items, heard) if h != w]
            print("%-8s %3d/%3d heard right" % (kind, len(items) - len(wrong), len(items)))
            still = 0
            for n, w, h in wrong:
                # ask again with only the two words in question
                note = ""
                if h:
                    pd, pg = write_grammar(work, kind + "_pair", [w, h], cmu)
                    again = hear(os.path.join(a.sounds, n), pd, pg, work)
                    note = "; between the two: %r" % again
                    if again != w:
                        if (w, again) in KNOWN_CONFUSIONS:
                            note += " (a known confusion of the recogniser)"
                        else:
                            still += 1
                else:
                    still += 1
                print("    %-22s says %-22r heard %r%s" % (n, w, h, note))
            if a.v:
                for (n, w), h in zip(items, heard):
                    print("    %-22s %-22s %s" % (n, w, h))
            if kind in STRICT_GROUPS:
                bad_strict += still
    if bad_strict:
        print("recognise: %d letters or numbers heard wrongly" % bad_strict,
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
