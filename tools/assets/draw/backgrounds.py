"""Full-screen backgrounds: outdoor hills, the sea, rooms and soft patterns."""
import math
import random

import cairo

import gfx
from gfx import new, save

W, H = 1024, 768


def sky(c, w, h, top, bottom):
    c.set_source(gfx.vgrad(0, h, top, bottom))
    c.paint()


def sun(c, x, y, r):
    g = cairo.RadialGradient(x, y, r * 0.6, x, y, r * 2.2)
    g.add_color_stop_rgba(0, 1, 0.95, 0.6, 0.55)
    g.add_color_stop_rgba(1, 1, 0.95, 0.6, 0)
    c.set_source(g)
    c.arc(x, y, r * 2.2, 0, 2 * math.pi)
    c.fill()
    c.arc(x, y, r, 0, 2 * math.pi)
    c.set_source(gfx.vgrad(y - r, y + r, gfx.hexc("#FFE873"), gfx.hexc("#FFC93C")))
    c.fill()


# A cloud's puffs (centre offset and radius, in units of its size): big ones on
# top, a row of small ones rounding off its underside.
CLOUD_PUFFS = ((0, 0, 1.0), (1.1, 0.25, 0.8), (-1.05, 0.3, 0.75), (0.45, -0.45, 0.8),
               (-0.5, -0.3, 0.65), (-1.55, 0.62, 0.42), (-0.8, 0.72, 0.48), (0.05, 0.75, 0.5),
               (0.9, 0.72, 0.48), (1.7, 0.6, 0.42))


def cloud(c, x, y, s, alpha=0.95):
    """A whole cloud: every puff in one path, filled once (so overlaps do not
    show), white on top and a touch of sky blue underneath."""
    c.new_path()
    for dx, dy, r in CLOUD_PUFFS:
        c.new_sub_path()
        c.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
    g = cairo.LinearGradient(0, y - 1.25 * s, 0, y + 1.25 * s)
    g.add_color_stop_rgba(0, 1, 1, 1, alpha)
    g.add_color_stop_rgba(0.6, 1, 1, 1, alpha)
    g.add_color_stop_rgba(1, 0.9, 0.95, 1, alpha)
    c.set_source(g)
    c.fill()


def hill(c, w, h, base, amp, phase, color, freq=1.0):
    c.move_to(0, h)
    for x in range(0, w + 9, 8):
        y = base - amp * (0.6 * math.sin(freq * x / w * 2 * math.pi + phase) +
                          0.4 * math.sin(freq * x / w * 5.3 + phase * 1.7))
        c.line_to(x, y)
    c.line_to(w, h)
    c.close_path()
    c.set_source(gfx.vgrad(base - amp, h, gfx.lighten(color, 0.15), gfx.darken(color, 0.12)))
    c.fill()


def tree(c, x, y, s, leaf):
    c.rectangle(x - s * 0.12, y - s * 0.2, s * 0.24, s * 0.9)
    c.set_source_rgb(*gfx.BROWN)
    c.fill()
    for dx, dy, r in ((0, -0.55, 0.55), (-0.35, -0.25, 0.4), (0.35, -0.25, 0.4)):
        c.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
        c.set_source(gfx.vgrad(y - s * 1.1, y, gfx.lighten(leaf, 0.2), gfx.darken(leaf, 0.1)))
        c.fill()


def flowers(c, rnd, w, y0, y1, n):
    for _ in range(n):
        x, y = rnd.uniform(10, w - 10), rnd.uniform(y0, y1)
        col = rnd.choice([gfx.RED, gfx.YELLOW, gfx.PINK, gfx.WHITE, gfx.PURPLE])
        r = rnd.uniform(4, 7)
        for k in range(5):
            a = k * 2 * math.pi / 5
            c.arc(x + r * math.cos(a), y + r * math.sin(a), r * 0.7, 0, 2 * math.pi)
            c.set_source_rgb(*col)
            c.fill()
        c.arc(x, y, r * 0.5, 0, 2 * math.pi)
        c.set_source_rgb(*gfx.YELLOW)
        c.fill()


def outdoor(name, seed, top=gfx.hexc("#7FD3FF"), bottom=gfx.hexc("#D8F3FF"), hills=None,
            trees=0, fence=False, road=False, w=W, h=H, pebbles=False):
    rnd = random.Random(seed)
    s, c = new(w, h)
    sky(c, w, h * 0.75, top, bottom)
    c.rectangle(0, h * 0.75, w, h)
    c.set_source_rgb(*bottom)
    c.fill()
    sun(c, w * 0.86, h * 0.14, 52)
    for i in range(4):
        cloud(c, rnd.uniform(0.05, 0.7) * w, rnd.uniform(0.08, 0.3) * h, rnd.uniform(28, 42))
    hills = hills or [gfx.hexc("#9BDE7E"), gfx.hexc("#6CCB6B"), gfx.hexc("#4CB35E")]
    for i, col in enumerate(hills):
        hill(c, w, h, h * (0.58 + 0.12 * i), 40 - 8 * i, rnd.uniform(0, 6), col)
        if i == 0 and trees:
            for _ in range(trees):
                tree(c, rnd.uniform(40, w - 40), h * 0.6, rnd.uniform(50, 80),
                     rnd.choice([gfx.hexc("#3FAF5A"), gfx.hexc("#58C46B")]))
    if fence:
        y = h * 0.74
        c.set_source_rgb(*gfx.hexc("#F7E3C0"))
        for x in range(10, w, 46):
            gfx.rrect(c, x, y - 50, 20, 70, 6)
            c.fill()
        c.rectangle(0, y - 34, w, 10)
        c.rectangle(0, y - 6, w, 10)
        c.fill()
    if road:
        y = h * 0.8
        c.rectangle(0, y, w, 90)
        c.set_source_rgb(*gfx.hexc("#6B7280"))
        c.fill()
        c.set_source_rgb(1, 1, 1)
        for x in range(0, w, 90):
            gfx.rrect(c, x + 10, y + 40, 50, 10, 5)
            c.fill()
    flowers(c, rnd, w, h * 0.86, h - 8, 30)
    if pebbles:
        for _ in range(26):
            x, y = rnd.uniform(0, w), rnd.uniform(h * 0.88, h)
            col = rnd.choice(gfx.RAINBOW)
            c.save()
            c.translate(x, y)
            c.scale(rnd.uniform(14, 24), rnd.uniform(9, 14))
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            gfx.shaded(c, gfx.lighten(col, 0.3), y - 12, y + 12, width=2)
    save(s, name)


def sea(name, seed, w=W, h=H):
    rnd = random.Random(seed)
    s, c = new(w, h)
    sky(c, w, h, gfx.hexc("#7FE0F5"), gfx.hexc("#1E88C8"))
    for i in range(5):
        x = rnd.uniform(0, w)
        c.move_to(x - 40, 0)
        c.line_to(x + 40, 0)
        c.line_to(x + 160, h * 0.8)
        c.line_to(x + 60, h * 0.8)
        c.close_path()
        c.set_source_rgba(1, 1, 1, 0.07)
        c.fill()
    for _ in range(40):
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h * 0.85), rnd.uniform(4, 14)
        c.arc(x, y, r, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 0.25)
        c.set_line_width(2)
        c.stroke()
    hill(c, w, h, h * 0.9, 20, 1.0, gfx.hexc("#F6D8A0"), freq=1.5)
    for _ in range(9):
        x = rnd.uniform(20, w - 20)
        col = rnd.choice([gfx.GREEN, gfx.LIME, gfx.TEAL])
        c.move_to(x, h)
        for k in range(6):
            c.curve_to(x - 18, h - 30 - k * 30, x + 18, h - 45 - k * 30, x, h - 60 - k * 30)
        c.set_source_rgba(*col, 0.85)
        c.set_line_width(10)
        c.set_line_cap(cairo.LINE_CAP_ROUND)
        c.stroke()
    save(s, name)


def room(name, seed, wall, floor, w=W, h=H, window=True):
    rnd = random.Random(seed)
    s, c = new(w, h)
    c.set_source(gfx.vgrad(0, h * 0.72, gfx.lighten(wall, 0.2), wall))
    c.paint()
    for x in range(0, w, 64):
        c.rectangle(x, 0, 32, h * 0.72)
        c.set_source_rgba(1, 1, 1, 0.12)
        c.fill()
    if window:
        gfx.rrect(c, w * 0.68, h * 0.08, 220, 170, 16)
        c.set_source_rgb(1, 1, 1)
        c.fill()
        gfx.rrect(c, w * 0.68 + 12, h * 0.08 + 12, 196, 146, 10)
        c.set_source(gfx.vgrad(h * 0.08, h * 0.08 + 160, gfx.hexc("#8FD8FF"), gfx.hexc("#D8F3FF")))
        c.fill()
        cloud(c, w * 0.68 + 80, h * 0.08 + 70, 18)
        c.rectangle(w * 0.68 + 106, h * 0.08, 8, 170)
        c.set_source_rgb(1, 1, 1)
        c.fill()
    c.rectangle(0, h * 0.72, w, h * 0.28)
    c.set_source(gfx.vgrad(h * 0.72, h, floor, gfx.darken(floor, 0.15)))
    c.fill()
    for x in range(0, w, 128):
        c.move_to(x, h * 0.72)
        c.line_to(x - 60, h)
        c.set_source_rgba(0, 0, 0, 0.08)
        c.set_line_width(3)
        c.stroke()
    c.rectangle(0, h * 0.72 - 10, w, 14)
    c.set_source_rgb(*gfx.lighten(floor, 0.4))
    c.fill()
    # a rug
    c.save()
    c.translate(w * 0.5, h * 0.88)
    c.scale(w * 0.36, h * 0.07)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.restore()
    c.set_source_rgba(*gfx.lighten(rnd.choice([gfx.PINK, gfx.SKY, gfx.YELLOW]), 0.3), 0.9)
    c.fill()
    save(s, name)


def pattern(name, seed, base, shapes="dots", w=W, h=H):
    """A calm coloured background with faint shapes, for busy activities."""
    rnd = random.Random(seed)
    s, c = new(w, h)
    g = cairo.RadialGradient(w / 2, h * 0.45, 60, w / 2, h / 2, w * 0.75)
    g.add_color_stop_rgb(0, *gfx.lighten(base, 0.75))
    g.add_color_stop_rgb(1, *gfx.lighten(base, 0.35))
    c.set_source(g)
    c.paint()
    for i in range(70):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        r = rnd.uniform(10, 34)
        c.set_source_rgba(1, 1, 1, rnd.uniform(0.18, 0.35))
        if shapes == "dots":
            c.arc(x, y, r, 0, 2 * math.pi)
        elif shapes == "stars":
            gfx.star_path(c, x, y, r, r * 0.45, rot=rnd.uniform(0, 72))
        elif shapes == "numbers":
            c.save()
            gfx.use_font()
            c.select_font_face(gfx.FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
            c.set_font_size(r * 2.2)
            c.move_to(x, y)
            c.rotate(rnd.uniform(-0.4, 0.4))
            c.text_path(str(rnd.randint(0, 9)))
            c.restore()
        elif shapes == "letters":
            c.save()
            gfx.use_font()
            c.select_font_face(gfx.FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
            c.set_font_size(r * 2.2)
            c.move_to(x, y)
            c.rotate(rnd.uniform(-0.4, 0.4))
            c.text_path(chr(65 + rnd.randint(0, 25)))
            c.restore()
        elif shapes == "hearts":
            gfx.heart_path(c, x, y, r * 0.7)
        c.fill()
    # soft vignette frame
    g = cairo.RadialGradient(w / 2, h / 2, h * 0.45, w / 2, h / 2, w * 0.72)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, *gfx.darken(base, 0.4), 0.25)
    c.set_source(g)
    c.paint()
    save(s, name)


def play_area():
    """The letter tracing board, 1136 x 640: a paper sheet on a wooden desk."""
    w, h = 1136, 640
    s, c = new(w, h)
    c.set_source(gfx.vgrad(0, h, gfx.hexc("#F9C784"), gfx.hexc("#E9A65F")))
    c.paint()
    rnd = random.Random(7)
    for y in range(0, h, 6):
        c.move_to(0, y + rnd.uniform(-1, 1))
        c.line_to(w, y + rnd.uniform(-2, 2))
        c.set_source_rgba(0.6, 0.35, 0.1, rnd.uniform(0.02, 0.06))
        c.set_line_width(2)
        c.stroke()
    # the pencil tray on the left
    gfx.rrect(c, -30, 50, 200, 520, 30)
    c.set_source_rgba(0.45, 0.25, 0.08, 0.25)
    c.fill()
    # paper
    gfx.drop_shadow(c, lambda: gfx.rrect(c, 180, 30, 470, 580, 24), dy=6, alpha=0.25)
    gfx.rrect(c, 180, 30, 470, 580, 24)
    c.set_source_rgb(*gfx.hexc("#FFFDF5"))
    c.fill()
    for y in range(90, 600, 60):
        c.move_to(200, y)
        c.line_to(630, y)
        c.set_source_rgba(*gfx.SKY, 0.25)
        c.set_line_width(2)
        c.stroke()
    # a soft card on the right for the object and its name
    gfx.drop_shadow(c, lambda: gfx.rrect(c, 680, 40, 310, 560, 30), dy=6, alpha=0.2)
    gfx.rrect(c, 680, 40, 310, 560, 30)
    c.set_source_rgba(1, 1, 1, 0.75)
    c.fill()
    save(s, "BG_PlayArea.png")


def main():
    outdoor("Main_BG.png", 1, trees=3, pebbles=True)
    outdoor("Select_BG.png", 2, top=gfx.hexc("#9AD9FF"), bottom=gfx.hexc("#E4F7FF"), trees=2)
    outdoor("L1_BG_1.png", 11, trees=6)                                       # fruits: orchard
    outdoor("L1_BG_2.png", 12, fence=True, hills=[gfx.hexc("#B5E48C"), gfx.hexc("#99D98C"), gfx.hexc("#76C893")])
    outdoor("L1_BG_3.png", 13, road=True, hills=[gfx.hexc("#C7E9B0"), gfx.hexc("#A9DA92"), gfx.hexc("#8CCB7A")])
    outdoor("L1_BG_4.png", 14, hills=[gfx.hexc("#A7D676"), gfx.hexc("#C9A26B"), gfx.hexc("#A97E4C")])  # garden
    sea("L1_BG_5.png", 15)
    room("L1_BG_6.png", 16, gfx.hexc("#FFD6E8"), gfx.hexc("#E0B07A"))          # toys: playroom
    pattern("L1_BG_7.png", 17, gfx.SKY, "numbers")
    pattern("L1_BG_8.png", 18, gfx.LIME, "numbers")
    room("L2_BG_1.png", 21, gfx.hexc("#CDEBFF"), gfx.hexc("#D9A86C"))
    for k, (col, shp) in enumerate([(gfx.ORANGE, "dots"), (gfx.YELLOW, "stars"), (gfx.GREEN, "numbers"),
                                    (gfx.PINK, "numbers"), (gfx.PURPLE, "dots"), (gfx.TEAL, "stars"),
                                    (gfx.BLUE, "numbers"), (gfx.RED, "hearts")], 2):
        pattern("L2_BG_%d.png" % k, 20 + k, col, shp)
    pattern("L3_BG_2.png", 32, gfx.PURPLE, "letters")
    sea("L4_BG_1.png", 41)
    pattern("L4_BG_2.png", 42, gfx.SKY, "stars")
    play_area()
