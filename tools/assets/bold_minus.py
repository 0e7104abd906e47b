#!/usr/bin/python3
"""Gives the font's hyphen-minus the plus sign's bar: the game writes its
subtraction sign with "-", which the font draws as a short hyphen beside a
much wider plus. After this the two signs match in width and weight.

Usage: bold_minus.py FONT.ttf   (rewritten in place; the same input always
gives the same bytes)
"""
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont


def contours(recording):
    """The recorded outline split into its closed contours."""
    out, cur = [], []
    for op, args in recording:
        cur.append((op, args))
        if op in ("closePath", "endPath"):
            out.append(cur)
            cur = []
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    font = TTFont(path, recalcTimestamp=False)
    cmap = font.getBestCmap()
    plus, minus = cmap.get(ord("+")), cmap.get(ord("-"))
    if not plus or not minus:
        sys.exit("bold_minus.py: %s has no + or - glyph" % path)
    glyphs = font.getGlyphSet()
    rec = RecordingPen()
    glyphs[plus].draw(rec)
    parts = contours(rec.value)
    # the plus is two bars; the horizontal one is the wider of the two
    def width(part):
        xs = [p[0] for _, args in part for p in args]
        return max(xs) - min(xs)
    bar = max(parts, key=width)
    pen = TTGlyphPen(glyphs)
    for op, args in bar:
        getattr(pen, op)(*args)
    glyf = font["glyf"]
    glyf[minus] = pen.glyph()
    glyf[minus].recalcBounds(glyf)
    font["hmtx"][minus] = font["hmtx"][plus]
    font.save(path)
    g = glyf[minus]
    print("font: '-' now %d x %d units, as wide as the plus" % (g.xMax - g.xMin, g.yMax - g.yMin))


if __name__ == "__main__":
    main()
