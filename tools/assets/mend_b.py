#!/usr/bin/python3
"""Gives the font's capital B its two holes.

In the font as it comes, the B's middle bar stops short of the stem: its
inside is one contour that runs up the stem past the bar, so the two holes
are one hole shaped like a "3". This cuts that contour in two at the bar:
the lower hole ends at the bar's lower edge and the upper one starts at its
upper edge, both straight across to the stem, so the bar reaches the stem.
The outline has three contours after it (the outside and two holes) and no
overlap (the game's outlined text strokes every contour's edge).

A B that already has three contours is left as it is; an inside of any
other shape stops the build, naming what it found.

Usage: mend_b.py FONT.ttf   (rewritten in place; the same input always
gives the same bytes)
"""
import sys

from fontTools.ttLib import TTFont


def die(path, why):
    sys.exit("mend_b.py: %s: capital B: %s" % (path, why))


def horizontal_run(points, start, step, path):
    """From index `start` (the bar's tip), the first pair of on-curve points
    at one height, walking by `step`: the bar's lower (step -1) or upper
    (step +1) edge. Returns the index of the pair's point farther from the tip."""
    n = len(points)
    i = start
    for _ in range(n):
        j = i + step
        if not 0 <= j < n:
            break
        (xi, yi), oni = points[i]
        (xj, yj), onj = points[j]
        if oni and onj and yi == yj:
            return j
        i = j
    die(path, "no straight edge found on the %s side of the middle bar" % ("lower" if step < 0 else "upper"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    font = TTFont(path, recalcTimestamp=False)
    name = font.getBestCmap().get(ord("B"))
    if not name:
        die(path, "the font has none")
    glyf = font["glyf"]
    g = glyf[name]
    if g.isComposite():
        die(path, "is made of other glyphs")
    if g.numberOfContours == 3:
        print("font: B already has its two holes")
        return
    if g.numberOfContours != 2:
        die(path, "has %d contours, not 2 (outside, one merged hole)" % g.numberOfContours)
    coords, flags, ends = list(g.coordinates), list(g.flags), list(g.endPtsOfContours)
    outer = [(coords[i], flags[i] & 1) for i in range(0, ends[0] + 1)]
    inner = [(coords[i], flags[i] & 1) for i in range(ends[0] + 1, ends[1] + 1)]
    # The stem's side of the hole is its straight left edge: the closing
    # segment from the last point back to the first, both on the curve.
    (x0, y_first), on_first = inner[0]
    (x_last, y_last), on_last = inner[-1]
    if not (on_first and on_last and x_last == x0 and min(p[0] for p, _ in inner) == x0):
        die(path, "its hole does not start and end on a straight stem edge")
    # The bar's tip: the point nearest the stem between the two bowls.
    tip = min(range(1, len(inner) - 1), key=lambda i: (inner[i][0][0], i))
    if inner[tip][0][0] <= x0:
        die(path, "its middle bar already reaches the stem")
    low = horizontal_run(inner, tip, -1, path)  # the far end of the bar's lower edge
    high = horizontal_run(inner, tip, +1, path)  # the far end of the bar's upper edge
    y_low, y_high = inner[low][0][1], inner[high][0][1]
    if not min(y_first, y_last) < y_low < y_high < max(y_first, y_last):
        die(path, "its middle bar is not between the two bowls")
    lower = inner[: low + 1] + [((x0, y_low), 1)]
    upper = [((x0, y_high), 1)] + inner[high:]
    new = outer + lower + upper
    g.coordinates = type(g.coordinates)([p for p, _ in new])
    g.flags = bytearray(on for _, on in new)
    g.endPtsOfContours = [len(outer) - 1, len(outer) + len(lower) - 1, len(new) - 1]
    g.numberOfContours = 3
    # A hinting program would have been written for the old points.
    if hasattr(g, "program") and g.program.getBytecode():
        g.program.fromBytecode(b"")
    g.recalcBounds(glyf)
    font.save(path)
    print("font: B's middle bar now reaches the stem (y %d to %d): 3 contours, two holes" % (y_low, y_high))


if __name__ == "__main__":
    main()
