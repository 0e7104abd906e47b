#!/usr/bin/python3
"""The game's spoken lines: every voice file name with the text it says.

Run directly it prints "NAME<TAB>KIND<TAB>TEXT" per line (the table that
voices.py speaks). The texts are written the way the speech synthesiser
reads them best ("ay" for a lone A, numbers in words).
"""
import os
import plistlib
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
DATABASE = os.path.join(REPO, "assets", "data", "Database_1.plist")
LETTER_OBJECTS = os.path.join(HERE, "letter_objects.txt")
# The pictures' own list of letter objects, when it is there, wins over ours,
# so that each spoken object always matches its picture.
LETTERS_JSON = os.path.join(HERE, "..", "letters.json")
# Numbered boxes: picture n of set 7 (12 pictures) and set 8 (7 pictures)
# says its number.
NUMBERED_SETS = {7: 12, 8: 7}
# Written names that the synthesiser would misread.
SAY_AS = {"TEDDYBEAR": "teddy bear", "YOYO": "yo yo", "YO-YO": "yo yo"}

ONES = ["zero", "one", "two", "three", "four", "five", "six", "seven",
        "eight", "nine", "ten", "eleven", "twelve", "thirteen", "fourteen",
        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"]
TENS = {20: "twenty", 30: "thirty", 40: "forty", 50: "fifty", 60: "sixty",
        70: "seventy", 80: "eighty", 90: "ninety"}

# How each capital letter is written for the synthesiser (a lone "A" would be
# read as the article, so every letter is spelled out).
LETTER_WORDS = ["ay", "bee", "see", "dee", "ee", "ef", "jee", "aych", "eye",
                "jay", "kay", "el", "em", "en", "oh", "pee", "cue", "ar",
                "ess", "tee", "you", "vee", "double you", "ex", "why", "zee"]

# Names of the menu items spoken when a picture of the category menu is
# tapped (items 1-6 of category 1 take their set's theme from the word lists).
MENU = {
    (1, 7): "Boxes, one to twelve",
    (1, 8): "Boxes, one to seven",
    (2, 1): "Number keyboard",
    (2, 2): "Count to thirty",
    (2, 3): "Coins",
    (2, 4): "Addition",
    (2, 5): "Subtraction",
    (2, 6): "Count to ten",
    (2, 7): "Tell the time",
    (2, 8): "Missing numbers",
    (2, 9): "More or less",
    (3, 1): "Trace the letters",
    (3, 2): "Spell the word",
    (3, 3): "Big and small letters",
    (4, 1): "Letter bubbles",
    (4, 2): "Connect the dots",
}
# Fallback for a picture set whose theme is not known.
NEUTRAL_SET = "Match the pictures"

PRAISE = [
    ("Vocal_S_1.mp3", "Very good!"),
    ("Vocal_S_2.mp3", "Great job!"),
    ("Vocal_S_3.mp3", "Excellent!"),
    ("Vocal_S_4.mp3", "Wonderful!"),
    ("Vocal_S_5.mp3", "You did it!"),
    ("Welldone.mp3", "Well done!"),
    ("amazing.mp3", "Amazing!"),
    ("awesome.mp3", "Awesome!"),
    ("cool.mp3", "Cool!"),
    ("Fantastic.mp3", "Fantastic!"),
    ("huhhh.mp3", "Hooray!"),
    ("superb.mp3", "Superb!"),
]

QUESTIONS = [
    ("L22_S1.mp3", "How many are there?"),
    ("L29_S1.mp3", "Which group has less?"),
    ("L29_S2.mp3", "Which group has more?"),
]

OPERATORS = [
    ("Plus_S.mp3", "plus"),
    ("Minus_S.mp3", "minus"),
    ("Equal_S.mp3", "equals"),
]

TITLE = ("Title_Sound.mp3", "Pebble wick!")


def number_words(n):
    if n < 20:
        return ONES[n]
    tens = n - n % 10
    return TENS[tens] if n % 10 == 0 else TENS[tens] + " " + ONES[n % 10]


def spoken(name):
    """A written item name as the synthesiser should read it: lower case (a
    word in capitals may be spelled out), digits as words."""
    name = name.strip()
    name = SAY_AS.get(name.upper(), name)
    words = []
    for w in name.replace("-", " ").replace("_", " ").split():
        words.append(number_words(int(w)) if w.isdigit() else w.lower())
    return " ".join(words)


def load_database():
    if not os.path.exists(DATABASE):
        return None
    with open(DATABASE, "rb") as f:
        return plistlib.load(f)


def load_letter_objects():
    if os.path.exists(LETTERS_JSON):
        import json
        with open(LETTERS_JSON, encoding="utf-8") as f:
            objs = json.load(f).get("object")
        if isinstance(objs, list) and len(objs) == 26:
            return {i + 1: o for i, o in enumerate(objs)}
    objects = {}
    with open(LETTER_OBJECTS, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            num, letter, obj = line.split("\t")
            objects[int(num)] = obj
    return objects


def set_themes(db):
    """Theme of each picture set 1-6, from the word list file when it has one."""
    themes = {}
    level1 = (db or {}).get("Level_1", {})
    theme_list = level1.get("Themes") if isinstance(level1, dict) else None
    for k in range(1, 7):
        if isinstance(theme_list, list) and k <= len(theme_list):
            themes[k] = theme_list[k - 1]
    return themes


def all_lines(strict=True):
    """[(file name, kind, text)] for every voice of the game."""
    out = []
    for n in range(0, 46):
        out.append(("L21_S%d.mp3" % n, "number", number_words(n)))
    for h in range(1, 13):
        out.append(("L27_S%d.mp3" % h, "hour", number_words(h) + " o'clock"))
    for i, w in enumerate(LETTER_WORDS):
        out.append(("Alphabet_%d.mp3" % (i + 1), "letter", w))
    for n, obj in sorted(load_letter_objects().items()):
        out.append(("alphabet_obj_%d.mp3" % n, "object", spoken(obj)))
    for name, text in PRAISE:
        out.append((name, "praise", text))
    for name, text in QUESTIONS:
        out.append((name, "question", text))
    for name, text in OPERATORS:
        out.append((name, "operator", text))
    out.append((TITLE[0], "title", TITLE[1]))

    db = load_database()
    if db is None:
        if strict:
            sys.exit("lines.py: %s is missing; the item and coin names come "
                     "from it" % DATABASE)
        print("lines.py: warning: %s missing, item and coin voices skipped"
              % DATABASE, file=sys.stderr)
    else:
        level1 = db["Level_1"]
        for s in range(1, 7):
            for i, name in enumerate(level1["Item_%d" % s]):
                out.append(("L1%d_Item_S%d.mp3" % (s, i), "item", spoken(name)))
        for j, name in enumerate(db["Level_2"]["Coins"]):
            out.append(("L23_S%d.mp3" % j, "coin", spoken(name)))
    for s, count in sorted(NUMBERED_SETS.items()):
        for i in range(count):
            out.append(("L1%d_Item_S%d.mp3" % (s, i), "number", number_words(i + 1)))

    themes = set_themes(db)
    for k in range(1, 7):
        out.append(("LS_L1_%d.mp3" % k, "menu", spoken(themes.get(k, NEUTRAL_SET))))
    for (cat, item), text in sorted(MENU.items()):
        out.append(("LS_L%d_%d.mp3" % (cat, item), "menu", text))
    names = [n for n, _, _ in out]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        sys.exit("lines.py: duplicate voice names: %s" % ", ".join(sorted(dup)))
    return out


if __name__ == "__main__":
    for name, kind, text in all_lines(strict="--lenient" not in sys.argv):
        print("%s\t%s\t%s" % (name, kind, text))
