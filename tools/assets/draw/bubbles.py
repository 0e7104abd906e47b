"""Letter bubbles in two sets, their burst frames, celebration bubbles, blast."""
import math
import random

import cairo

import gfx
from gfx import new, save

SX, SY = 1136 / 1024.0, 640 / 768.0
BURST_W, BURST_H = 150, 200
DESIGNS = [gfx.RED, gfx.ORANGE, gfx.YELLOW, gfx.GREEN, gfx.TEAL, gfx.BLUE, gfx.PURPLE, gfx.PINK]


def soap(c, cx, cy, r, col, alpha=1.0):
    """A see-through soap bubble: tinted body, coloured rim, bright highlights."""
    g = cairo.RadialGradient(cx, cy, r * 0.2, cx, cy, r)
    g.add_color_stop_rgba(0, *gfx.lighten(col, 0.6), 0.35 * alpha)
    g.add_color_stop_rgba(0.8, *gfx.lighten(col, 0.2), 0.55 * alpha)
    g.add_color_stop_rgba(1, *col, 0.95 * alpha)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    c.set_source(g)
    c.fill()
    c.arc(cx, cy, r - 1.5, 0, 2 * math.pi)
    c.set_source_rgba(*gfx.darken(col, 0.2), 0.9 * alpha)
    c.set_line_width(3)
    c.stroke()
    c.save()
    c.translate(cx - r * 0.38, cy - r * 0.42)
    c.rotate(-0.7)
    c.scale(r * 0.28, r * 0.14)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(1, 1, 1, 0.85 * alpha)
    c.fill()
    c.arc(cx + r * 0.45, cy + r * 0.42, r * 0.08, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.7 * alpha)
    c.fill()


def candy(c, cx, cy, r, col):
    """The second bubble set: solid glossy balls with a ring of dots."""
    gfx.ball(c, cx, cy, r - 2, col)
    for i in range(12):
        a = i * 2 * math.pi / 12
        c.arc(cx + (r - 12) * math.cos(a), cy + (r - 12) * math.sin(a), 3.2, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 0.6)
        c.fill()


def burst_frame(c, cx, cy, r, col, f):
    """Frame f (2..9) of a bubble bursting: a widening ring of droplets."""
    t = (f - 1) / 8.0
    rnd = random.Random(f * 31 + int(col[0] * 100))
    ring = r * (1.0 + 0.45 * t)
    alpha = 1.0 - t * t  # the last frame is empty: the burst picture keeps it
    if f <= 3:
        soap(c, cx, cy, r * (1 + 0.08 * (f - 1)), col, alpha=1.0 - 0.3 * (f - 1))
    for i in range(14):
        a = i * 2 * math.pi / 14 + rnd.uniform(-0.1, 0.1)
        d = ring * rnd.uniform(0.85, 1.05)
        rr = max(2.0, r * 0.14 * (1 - t * 0.5))
        c.arc(cx + d * math.cos(a), cy + d * math.sin(a), rr, 0, 2 * math.pi)
        c.set_source_rgba(*col, alpha)
        c.fill_preserve()
        c.set_source_rgba(1, 1, 1, alpha * 0.8)
        c.set_line_width(1.5)
        c.stroke()
    if f >= 3:
        for i in range(8):
            a = i * 2 * math.pi / 8 + 0.2
            c.move_to(cx + ring * 0.55 * math.cos(a), cy + ring * 0.55 * math.sin(a))
            c.line_to(cx + ring * 0.8 * math.cos(a), cy + ring * 0.8 * math.sin(a))
        c.set_source_rgba(1, 1, 1, alpha * 0.9)
        c.set_line_width(4)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.stroke()


def blast():
    size = 150
    s, c = new(size, size)
    cx = cy = size / 2
    gfx.star_path(c, cx, cy, 70, 40, points=10)
    c.set_source_rgba(*gfx.YELLOW, 0.9)
    c.fill()
    gfx.star_path(c, cx, cy, 48, 26, points=8, rot=-70)
    c.set_source_rgba(1, 1, 1, 0.95)
    c.fill()
    for i in range(10):
        a = i * 2 * math.pi / 10
        c.arc(cx + 64 * math.cos(a + 0.3), cy + 64 * math.sin(a + 0.3), 5, 0, 2 * math.pi)
        c.set_source_rgba(*gfx.PINK, 0.9)
        c.fill()
    save(s, "L42_Blast.png")


def main():
    for d, col in enumerate(DESIGNS, 1):
        s, c = new(120, 120)
        soap(c, 60, 60, 58, col)
        save(s, "L41_Item_1_%d.png" % d)
        s, c = new(120, 120)
        candy(c, 60, 60, 58, col)
        save(s, "L41_Item_2_%d.png" % d)
        for f in range(1, 10):
            # The burst is shown scaled by (sx, sy) = (1136/1024, 640/768) where the
            # bubble itself is not scaled: draw it pre-squeezed so that on screen it
            # stays round and as big as the bubble it replaces.
            s, c = new(BURST_W, BURST_H)
            c.translate(BURST_W / 2, BURST_H / 2)
            c.scale(1 / SX, 1 / SY)
            if f == 1:
                soap(c, 0, 0, 58, col)
            else:
                burst_frame(c, 0, 0, 58, col, f)
            save(s, "L4_Item_%d_%d.png" % (d, f))
        s, c = new(110, 110)
        soap(c, 55, 55, 52, col)
        save(s, "L4_Bubble_%d.png" % d)
    blast()
