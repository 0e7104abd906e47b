#!/usr/bin/python3
"""Writes assets/data/Database_1.plist, the word lists, from content.json."""
import json
import os
import plistlib
import re

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(REPO, "assets", "data", "Database_1.plist")


def content():
    with open(os.path.join(HERE, "content.json"), encoding="utf-8") as f:
        return json.load(f)


def main():
    c = content()
    level1 = {}
    for k, s in enumerate(c["item_sets"], 1):
        names = [n for n, _ in s["items"]]
        for n in names:
            if not re.fullmatch(r"[A-Z]{1,12}", n):
                raise SystemExit("make_data.py: item name %r is not 1-12 capital letters" % n)
        if not 8 <= len(names) <= 12:
            raise SystemExit("make_data.py: set %d has %d names (8 to 12 wanted)" % (k, len(names)))
        level1["Item_%d" % k] = names
    # Theme of each set, read by the voice stage for the menu item names.
    level1["Themes"] = [s["theme"] for s in c["item_sets"]]
    level2 = {"Numbers": list(c["numbers"]), "Coins": [n for n, _, _ in c["coins"]]}
    assert len(level2["Numbers"]) == 31
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        plistlib.dump({"Level_1": level1, "Level_2": level2}, f, sort_keys=True)
    print("data: %s" % os.path.relpath(OUT, REPO))


if __name__ == "__main__":
    main()
