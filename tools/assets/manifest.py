#!/usr/bin/python3
"""Expands tools/assets/manifest.txt into the list of every asset file name.

Run directly it writes assets/MANIFEST: one path below assets/ a line
("images/Main_BG.png"), sorted. The game finds every asset through it.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
MANIFEST_TXT = os.path.join(HERE, "manifest.txt")
MANIFEST_OUT = os.path.join(REPO, "assets", "MANIFEST")

_RANGE = re.compile(r"^(-?\d+)-(-?\d+)$")
_FOLDER = re.compile(r"^\[([a-z]+)\]$")


def expand_line(pattern, ranges, where):
    slots = len(re.findall(r"%[ds]", pattern))
    if slots != len(ranges):
        raise ValueError("%s: %d placeholder(s) but %d range(s)" % (where, slots, len(ranges)))
    spans = []
    for r in ranges:
        m = _RANGE.match(r)
        if not m or int(m.group(1)) > int(m.group(2)):
            raise ValueError("%s: bad range %r" % (where, r))
        spans.append(range(int(m.group(1)), int(m.group(2)) + 1))
    names = [pattern]
    for span in spans:
        nxt = []
        for n in names:
            head, tail = re.split(r"%[ds]", n, maxsplit=1)
            nxt.extend("%s%d%s" % (head, v, tail) for v in span)
        names = nxt
    return names


def load(path=MANIFEST_TXT):
    """Every entry of the manifest as "folder/name", in file order; raises
    ValueError on bad lines and on a bare name listed twice."""
    entries = []
    folder = None
    with open(path, encoding="utf-8") as f:
        for num, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            where = "%s:%d" % (path, num)
            m = _FOLDER.match(line)
            if m:
                folder = m.group(1)
                continue
            if folder is None:
                raise ValueError("%s: a name before the first [folder] line" % where)
            parts = line.split()
            entries.extend(folder + "/" + n for n in expand_line(parts[0], parts[1:], where))
    names = [e.rsplit("/", 1)[1] for e in entries]
    dup = sorted({n for n in names if names.count(n) > 1})
    if dup:
        raise ValueError("%s: names listed twice: %s" % (path, ", ".join(dup)))
    return entries


def main():
    try:
        names = load()
    except ValueError as e:
        sys.exit("manifest.py: %s" % e)
    os.makedirs(os.path.dirname(MANIFEST_OUT), exist_ok=True)
    with open(MANIFEST_OUT, "w", encoding="utf-8") as f:
        f.write("".join(n + "\n" for n in sorted(names)))
    print("manifest: %d entries -> %s" % (len(names), os.path.relpath(MANIFEST_OUT, REPO)))


if __name__ == "__main__":
    main()
