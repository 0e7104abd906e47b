#!/usr/bin/python3
"""Letter tracing: from the centre lines of letters.json, draws every letter
picture (base, coloured letter, texture, per-stroke fills, guides), the brush,
and writes assets/data/gamedata.plist with the stroke points.

Positions in gamedata.plist are in the tracing scene's 1136 x 640 design
space (origin bottom left). Every letter picture is LW x LH pixels and is
centred on LETTER_POS, so letter pixel (px, py) (py downwards) lies at
design (LETTER_POS.x - LW/2 + px, LETTER_POS.y + LH/2 - py).
"""
import json
import math
import os
import plistlib
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gfx  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = gfx.REPO
GAMEDATA = os.path.join(REPO, "assets", "data", "gamedata.plist")

LW, LH = 440, 480          # letter picture size
LETTER_POS = (415, 310)    # centre of the letter pictures in the design space
CAP = 360.0                # cap height in pixels (letters.json units: 100)
BAND = 52.0                # width of a letter stroke in pixels
BRUSH = 64                 # brush.png is BRUSH x BRUSH; it erases its whole square
SPACING = 30.0             # largest distance between two stroke points
ORIGIN_X = LETTER_POS[0] - LW / 2.0
TOP_Y = LETTER_POS[1] + LH / 2.0


def load_letters():
    with open(os.path.join(HERE, "letters.json"), encoding="utf-8") as f:
        return json.load(f)


def piece_points(piece, dense):
    """Points along one piece in letter units: every `dense` units (dense=True)
    or the corner/arc points a child's trace must hit (dense=False)."""
    kind = piece[0]
    out = []
    if kind == "L":
        xy = piece[1:]
        pts = [(xy[i], xy[i + 1]) for i in range(0, len(xy), 2)]
        for a, b in zip(pts, pts[1:]):
            d = math.dist(a, b) * CAP / 100.0
            n = max(1, math.ceil(d / (1.0 if dense else SPACING)))
            for i in range(n):
                t = i / n
                out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
        out.append(pts[-1])
    elif kind == "A":
        cx, cy, rx, ry, a0, a1 = piece[1:]
        span = math.radians(a1 - a0)
        length = abs(span) * max(rx, ry) * CAP / 100.0
        n = max(2, math.ceil(length / (1.0 if dense else SPACING)))
        for i in range(n + 1):
            a = math.radians(a0) + span * i / n
            out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    else:
        raise SystemExit("letters.json: unknown piece %r" % kind)
    return out


def stroke_points(stroke, dense):
    pts = []
    for piece in stroke:
        p = piece_points(piece, dense)
        if pts and math.dist(pts[-1], p[0]) < 1e-6:
            p = p[1:]
        pts.extend(p)
    return pts


class Letter:
    def __init__(self, number, ch, strokes):
        self.number, self.ch, self.strokes = number, ch, strokes
        xs = [x for s in strokes for x, _ in stroke_points(s, True)]
        width = (max(xs) - min(xs)) * CAP / 100.0
        self.ox = (LW - width) / 2.0 - min(xs) * CAP / 100.0
        self.oy = (LH - CAP) / 2.0

    def px(self, p):
        return (self.ox + p[0] * CAP / 100.0, self.oy + p[1] * CAP / 100.0)

    def dense(self, k):
        return [self.px(p) for p in stroke_points(self.strokes[k], True)]

    def points(self, k):
        return [self.px(p) for p in stroke_points(self.strokes[k], False)]


def band_path(c, pts):
    c.move_to(*pts[0])
    for p in pts[1:]:
        c.line_to(*p)
    if len(pts) == 1:
        c.line_to(pts[0][0] + 0.01, pts[0][1])


def band_mask(letter, strokes, width):
    s, c = gfx.new(LW, LH)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_width(width)
    c.set_source_rgb(1, 1, 1)
    for k in strokes:
        band_path(c, letter.dense(k))
        c.stroke()
    return s


def shaded_white(mask):
    """White with soft grey shading towards the bottom, in the shape of mask
    (so that a tint colours it evenly with a little depth)."""
    s, c = gfx.new(LW, LH)
    g = cairo.LinearGradient(0, 0, 0, LH)
    g.add_color_stop_rgb(0, 1, 1, 1)
    g.add_color_stop_rgb(1, 0.84, 0.84, 0.86)
    c.set_source(g)
    c.mask_surface(mask, 0, 0)
    return s


def draw_letter(letter):
    n = letter.number
    all_k = range(len(letter.strokes))
    band = band_mask(letter, all_k, BAND)

    # Base: a dark rim and a soft drop shadow around the letter shape.
    s, c = gfx.new(LW, LH)
    rim = band_mask(letter, all_k, BAND + 14)
    c.set_source_rgba(0, 0, 0, 0.18)
    c.mask_surface(band_mask(letter, all_k, BAND + 18), 4, 8)
    c.set_source_rgb(*gfx.INK)
    c.mask_surface(rim, 0, 0)
    c.set_source_rgb(1, 1, 1)
    c.mask_surface(band, 0, 0)
    gfx.save(s, "capital_stock_%d.png" % n)

    # Coloured letter (tinted with the pencil colour by the game).
    gfx.save(shaded_white(band), "capital_alphabet_%d.png" % n)

    # Texture over the coloured letter: a glossy highlight and crayon grain.
    s, c = gfx.new(LW, LH)
    c.push_group()
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    for k in all_k:
        c.save()
        c.translate(-7, -8)
        band_path(c, letter.dense(k))
        c.set_line_width(8)
        c.set_source_rgba(1, 1, 1, 0.4)
        c.stroke()
        c.restore()
    import random
    rnd = random.Random(n)
    for _ in range(900):
        x, y = rnd.uniform(0, LW), rnd.uniform(0, LH)
        c.arc(x, y, rnd.uniform(0.8, 2.2), 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, rnd.uniform(0.05, 0.18))
        c.fill()
    pattern = c.pop_group()
    c.set_source(pattern)
    c.mask_surface(band_mask(letter, all_k, BAND - 6), 0, 0)
    gfx.save(s, "capital_texture_%d.png" % n)

    # Per-stroke fills (a one-stroke letter uses the coloured letter picture).
    if len(letter.strokes) > 1:
        for k in all_k:
            gfx.save(shaded_white(band_mask(letter, [k], BAND)), "capital_alphabet_%d_%d.png" % (n, k + 1))

    # Guides: dashed centre line, arrows along the way and a start dot.
    centres = []
    for k in all_k:
        centres.append(draw_guide(letter, k))
    return centres


def draw_guide(letter, k):
    pts = letter.dense(k)
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    m = BAND / 2 + 2
    x0, y0 = int(math.floor(min(xs) - m)), int(math.floor(min(ys) - m))
    x1, y1 = int(math.ceil(max(xs) + m)), int(math.ceil(max(ys) + m))
    if (x1 - x0) % 2:
        x1 += 1
    if (y1 - y0) % 2:
        y1 += 1
    s, c = gfx.new(x1 - x0, y1 - y0)
    c.translate(-x0, -y0)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    # dashed line: dark under-stroke, white dashes over it
    for width, color in ((11, (0.1, 0.35, 0.33, 0.55)), (6, (1, 1, 1, 0.95))):
        band_path(c, pts)
        c.set_dash([14, 14], 0)
        c.set_line_width(width)
        c.set_source_rgba(*color)
        c.stroke()
    c.set_dash([])
    # arrow heads every ~110 px and at the end, pointing the way to go
    total = sum(math.dist(a, b) for a, b in zip(pts, pts[1:]))
    marks = [total] if total < 140 else [total * i / max(1, round(total / 110)) for i in range(1, max(1, round(total / 110)) + 1)]
    acc, j = 0.0, 0
    for i in range(1, len(pts)):
        acc += math.dist(pts[i - 1], pts[i])
        while j < len(marks) and acc >= marks[j] - 1e-6:
            a = pts[max(0, i - 6)]
            b = pts[i]
            ang = math.atan2(b[1] - a[1], b[0] - a[0])
            arrow(c, b[0], b[1], ang)
            j += 1
    # start dot with the stroke number
    sx, sy = pts[0]
    c.arc(sx, sy, 17, 0, 2 * math.pi)
    c.set_source_rgb(*gfx.GREEN)
    c.fill_preserve()
    c.set_source_rgb(1, 1, 1)
    c.set_line_width(4)
    c.stroke()
    gfx.text(c, str(k + 1), sx, sy, 22, fill=(1, 1, 1), outline=None, shadow=False)
    gfx.save(s, "capital_line_%d_%d.png" % (letter.number, k + 1))
    cx = ORIGIN_X + (x0 + x1) / 2.0
    cy = TOP_Y - (y0 + y1) / 2.0
    return (cx, cy)


def arrow(c, x, y, ang):
    c.save()
    c.translate(x, y)
    c.rotate(ang)
    c.move_to(6, 0)
    c.line_to(-12, -13)
    c.line_to(-12, 13)
    c.close_path()
    c.set_source_rgb(1, 1, 1)
    c.fill_preserve()
    c.set_source_rgba(0.1, 0.35, 0.33, 0.7)
    c.set_line_width(2.5)
    c.stroke()
    c.restore()


def draw_brush():
    s, c = gfx.new(BRUSH, BRUSH)
    g = cairo.RadialGradient(BRUSH / 2, BRUSH / 2, 0, BRUSH / 2, BRUSH / 2, BRUSH / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.paint()
    gfx.save(s, "brush.png")


def fmt(x, y):
    def num(v):
        v = round(v, 1)
        return ("%d" % v) if v == int(v) else ("%.1f" % v)
    return "%s,%s" % (num(x), num(y))


def design(p):
    return (ORIGIN_X + p[0], TOP_Y - p[1])


def main():
    data = load_letters()
    letters = data["letters"]
    mode = {}
    for n, ch in enumerate(sorted(letters), 1):
        letter = Letter(n, ch, letters[ch])
        centres = draw_letter(letter)
        line, line_point = {}, {}
        for k in range(len(letter.strokes)):
            line["Line_%d" % (k + 1)] = fmt(*centres[k])
            line_point["Line_%d" % (k + 1)] = {
                "p_%d" % (m + 1): fmt(*design(p)) for m, p in enumerate(letter.points(k))}
        mode["Current_Latter_%d" % n] = {"Line": line, "Line_Point": line_point}
    draw_brush()
    os.makedirs(os.path.dirname(GAMEDATA), exist_ok=True)
    with open(GAMEDATA, "wb") as f:
        plistlib.dump({"GameMode_1": mode}, f, sort_keys=True)
    print("letters: %d letters, gamedata.plist written" % len(letters))


if __name__ == "__main__":
    main()
