"""Number activities: the computer and its keys, boxes, circles, coins,
clocks, time cards, frames, numbered pictures, tiles, dots and pencils."""
import math

import cairo

import gfx
from gfx import new, save, text

KEY_COLORS = [gfx.RED, gfx.ORANGE, gfx.YELLOW, gfx.GREEN, gfx.SKY, gfx.PURPLE]
BOX_COLORS = [gfx.RED, gfx.ORANGE, gfx.YELLOW, gfx.LIME, gfx.GREEN, gfx.TEAL, gfx.SKY, gfx.BLUE,
              gfx.PURPLE, gfx.PINK, gfx.hexc("#FF7F50"), gfx.hexc("#00B8A9")]


def computer():
    """A friendly laptop, 1024 x 768 like the reference frame, so the keys and
    the screen texts land where the number keyboard puts them."""
    s, c = new(1024, 768)
    # lid and screen (screen texts at reference y 530 and 400 -> rows 238 and 368)
    gfx.drop_shadow(c, lambda: gfx.rrect(c, 170, 40, 684, 420, 36), dy=8, alpha=0.25)
    gfx.rrect(c, 170, 40, 684, 420, 36)
    gfx.shaded(c, gfx.hexc("#5A6275"), 40, 460, width=6)
    gfx.rrect(c, 200, 70, 624, 360, 20)
    g = cairo.LinearGradient(0, 70, 0, 430)
    g.add_color_stop_rgb(0, *gfx.hexc("#2B6CB0"))
    g.add_color_stop_rgb(1, *gfx.hexc("#1A4480"))
    c.set_source(g)
    c.fill()
    c.move_to(230, 90)
    c.line_to(420, 90)
    c.line_to(300, 410)
    c.line_to(230, 410)
    c.close_path()
    c.set_source_rgba(1, 1, 1, 0.06)
    c.fill()
    c.arc(512, 55, 6, 0, 2 * math.pi)
    c.set_source_rgb(*gfx.GREEN)
    c.fill()
    # hinge and keyboard base
    gfx.rrect(c, 190, 452, 644, 20, 10)
    c.set_source_rgb(*gfx.hexc("#8A93A8"))
    c.fill()
    c.move_to(150, 466)
    c.line_to(874, 466)
    c.line_to(934, 748)
    c.line_to(90, 748)
    c.close_path()
    gfx.drop_shadow(c, lambda: (c.move_to(150, 466), c.line_to(874, 466), c.line_to(934, 748),
                                c.line_to(90, 748), c.close_path()), dy=6, alpha=0.25)
    c.move_to(150, 466)
    c.line_to(874, 466)
    c.line_to(934, 748)
    c.line_to(90, 748)
    c.close_path()
    gfx.shaded(c, gfx.hexc("#C9D1E0"), 466, 748, width=6)
    gfx.rrect(c, 118, 474, 788, 250, 18)
    c.set_source_rgb(*gfx.hexc("#9AA5BC"))
    c.fill()
    save(s, "Computer.png")


def key(name, color, pressed):
    w, h = 66, 70
    s, c = new(w, h)
    depth = 3 if pressed else 9
    face = gfx.darken(color, 0.18) if pressed else color
    gfx.rrect(c, 2, 4, w - 4, h - 6, 12)
    c.set_source_rgb(*gfx.darken(color, 0.45))
    c.fill()
    top = 2 + (9 - depth)
    gfx.rrect(c, 3, top, w - 6, h - 8 - depth - (9 - depth) + 6 - 6, 11)
    gfx.shaded(c, face, top, h - depth, width=2.5)
    if not pressed:
        gfx.gloss(c, 3, top, w - 6, h - depth - top, 0.5)
    save(s, name)


def coin(name, label, kind):
    size = 180
    s, c = new(size, size)
    cx = cy = size / 2
    r = size / 2 - 8
    base = {"copper": gfx.hexc("#E08A4C"), "silver": gfx.hexc("#C8CED8"), "gold": gfx.hexc("#F7C948")}[kind]
    gfx.drop_shadow(c, lambda: c.arc(cx, cy, r, 0, 2 * math.pi), dy=5, alpha=0.25)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    gfx.shaded(c, gfx.darken(base, 0.05), cy - r, cy + r, width=5)
    for i in range(60):
        a = i * 2 * math.pi / 60
        c.move_to(cx + (r - 3) * math.cos(a), cy + (r - 3) * math.sin(a))
        c.line_to(cx + (r - 10) * math.cos(a), cy + (r - 10) * math.sin(a))
    c.set_source_rgba(*gfx.darken(base, 0.3), 0.5)
    c.set_line_width(2)
    c.stroke()
    c.arc(cx, cy, r - 16, 0, 2 * math.pi)
    c.set_source(gfx.vgrad(cy - r, cy + r, gfx.lighten(base, 0.35), base))
    c.fill_preserve()
    c.set_source_rgba(*gfx.darken(base, 0.35), 0.8)
    c.set_line_width(3)
    c.stroke()
    gfx.gloss(c, cx - r, cy - r, 2 * r, 2 * r, 0.5)
    fs = 70 if len(label) <= 2 else 58
    text(c, label, cx, cy + 2, fs, fill=gfx.lighten(base, 0.55), outline=gfx.darken(base, 0.55), width=4)
    save(s, name)


def box(name, size, color, radius=22, empty=False, mark=None, shine=0.35):
    s, c = new(size, size)
    m = 6
    if empty:
        gfx.rrect(c, m, m, size - 2 * m, size - 2 * m, radius)
        c.set_source_rgba(1, 1, 1, 0.75)
        c.fill_preserve()
        c.set_source_rgb(*gfx.darken(color, 0.2))
        c.set_dash([16, 10])
        c.set_line_width(6)
        c.stroke()
        c.set_dash([])
        if mark:
            text(c, mark, size / 2, size / 2, size * 0.5, fill=gfx.lighten(color, 0.2), outline=None, shadow=False)
    else:
        gfx.drop_shadow(c, lambda: gfx.rrect(c, m, m, size - 2 * m, size - 2 * m, radius), dy=4, alpha=0.25)
        gfx.rrect(c, m, m, size - 2 * m, size - 2 * m, radius)
        gfx.shaded(c, color, m, size - m, width=5)
        gfx.rrect(c, m + 8, m + 8, size - 2 * m - 16, size - 2 * m - 16, radius - 6)
        c.set_source_rgba(1, 1, 1, 0.22)
        c.set_line_width(3)
        c.stroke()
        gfx.gloss(c, m, m, size - 2 * m, size - 2 * m, shine)
    save(s, name)


def name_circle(name, color):
    size = 280
    s, c = new(size, size)
    cx = cy = size / 2
    gfx.drop_shadow(c, lambda: c.arc(cx, cy, 132, 0, 2 * math.pi), dy=6, alpha=0.25)
    c.arc(cx, cy, 132, 0, 2 * math.pi)
    c.set_source_rgb(1, 1, 1)
    c.fill()
    c.arc(cx, cy, 120, 0, 2 * math.pi)
    gfx.shaded(c, color, cy - 120, cy + 120, width=4)
    c.arc(cx, cy, 104, 0, 2 * math.pi)
    c.set_source_rgba(1, 1, 1, 0.45)
    c.set_dash([4, 12])
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_width(5)
    c.stroke()
    c.set_dash([])
    gfx.gloss(c, cx - 120, cy - 120, 240, 240, 0.3)
    save(s, name)


# Clock faces: big numerals near the rim, and hands that stop short of them,
# so that the 12 stays readable under the minute hand at every full hour.
CLOCK_NUMERAL_SIZE = 23      # pixels of a 150-pixel face
CLOCK_NUMERAL_RADIUS = 44    # centre of each numeral from the middle
CLOCK_MINUTE_HAND = 29       # the long hand ends below the numerals
CLOCK_HOUR_HAND = 20


def clock(name, hour):
    size = 150
    s, c = new(size, size)
    cx = cy = size / 2
    r = size / 2 - 6
    gfx.drop_shadow(c, lambda: c.arc(cx, cy, r, 0, 2 * math.pi), dy=4, alpha=0.25)
    c.arc(cx, cy, r, 0, 2 * math.pi)
    gfx.shaded(c, gfx.RED, cy - r, cy + r, width=4)
    c.arc(cx, cy, r - 9, 0, 2 * math.pi)
    c.set_source_rgb(1, 1, 1)
    c.fill()
    # a dot for each minute just inside the rim, a bigger one at each hour
    for i in range(60):
        a = math.radians(i * 6 - 90)
        c.arc(cx + (r - 13) * math.cos(a), cy + (r - 13) * math.sin(a),
              1.7 if i % 5 == 0 else 0.9, 0, 2 * math.pi)
        c.set_source_rgba(*gfx.INK, 0.75 if i % 5 == 0 else 0.35)
        c.fill()
    for n in range(1, 13):
        a = math.radians(n * 30 - 90)
        text(c, str(n), cx + CLOCK_NUMERAL_RADIUS * math.cos(a), cy + CLOCK_NUMERAL_RADIUS * math.sin(a),
             CLOCK_NUMERAL_SIZE, fill=gfx.INK, outline=None, shadow=False)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    # hour hand (short, thick) at the hour; minute hand (longer, thinner) at 12
    for length, width, col, ang in ((CLOCK_HOUR_HAND, 9, gfx.BLUE, hour % 12 * 30),
                                    (CLOCK_MINUTE_HAND, 5, gfx.INK, 0)):
        a = math.radians(ang - 90)
        c.move_to(cx, cy)
        c.line_to(cx + length * math.cos(a), cy + length * math.sin(a))
        c.set_source_rgb(*col)
        c.set_line_width(width)
        c.stroke()
    c.arc(cx, cy, 6, 0, 2 * math.pi)
    c.set_source_rgb(*gfx.ORANGE)
    c.fill()
    save(s, name)


def time_card(name, color):
    w, h = 220, 120
    s, c = new(w, h)
    gfx.drop_shadow(c, lambda: gfx.rrect(c, 6, 6, w - 12, h - 12, 24), dy=4, alpha=0.25)
    gfx.rrect(c, 6, 6, w - 12, h - 12, 24)
    gfx.shaded(c, color, 6, h - 6, width=5)
    gfx.rrect(c, 16, 16, w - 32, h - 32, 16)
    c.set_source_rgba(1, 1, 1, 0.3)
    c.set_line_width(3)
    c.stroke()
    gfx.gloss(c, 6, 6, w - 12, h - 12, 0.3)
    save(s, name)


def circle(name, size, color, empty=False):
    s, c = new(size, size)
    cx = cy = size / 2
    r = size / 2 - 5
    if empty:
        c.arc(cx, cy, r - 2, 0, 2 * math.pi)
        c.set_source_rgba(1, 1, 1, 0.8)
        c.fill_preserve()
        c.set_source_rgb(*gfx.hexc("#8E9AAF"))
        c.set_dash([10, 7])
        c.set_line_width(5)
        c.stroke()
        c.set_dash([])
    else:
        gfx.ball(c, cx, cy, r, color)
    save(s, name)


def frame(name, w, h, color, inner=gfx.WHITE):
    s, c = new(w, h)
    gfx.drop_shadow(c, lambda: gfx.rrect(c, 8, 8, w - 16, h - 16, 36), dy=6, alpha=0.25)
    gfx.rrect(c, 8, 8, w - 16, h - 16, 36)
    gfx.shaded(c, color, 8, h - 8, width=5)
    gfx.rrect(c, 26, 26, w - 52, h - 52, 24)
    c.set_source_rgba(*inner, 0.88)
    c.fill()
    save(s, name)


def numbered(name, n, icon, color):
    """Picture n of the numbered boxes: the numeral n and n small objects."""
    w, h = 170, 78
    s, c = new(w, h)
    gfx.rrect(c, 3, 3, w - 6, h - 6, 16)
    c.set_source_rgb(*gfx.lighten(color, 0.75))
    c.fill_preserve()
    c.set_source_rgb(*gfx.darken(color, 0.1))
    c.set_line_width(4)
    c.stroke()
    c.arc(38, h / 2, 30, 0, 2 * math.pi)
    gfx.shaded(c, color, h / 2 - 30, h / 2 + 30, width=3)
    text(c, str(n), 38, h / 2 + 1, 40 if n < 10 else 34, fill=gfx.WHITE, outline=gfx.darken(color, 0.5), width=2.5)
    cols = 1 if n == 1 else 2 if n <= 4 else 3 if n <= 9 else 4
    rows = (n + cols - 1) // cols
    area_w, area_h = 88, 66
    cell = min(area_w / cols, area_h / rows, 40)
    em = gfx.emoji(icon, int(cell * 0.98))
    x0 = 76 + (area_w - cols * cell) / 2
    y0 = (h - rows * cell) / 2
    for i in range(n):
        r_, c_ = divmod(i, cols)
        gfx.paste(c, em, x0 + (c_ + 0.5) * cell, y0 + (r_ + 0.5) * cell)
    save(s, name)


def empty_slot(name, w, h, color):
    """A place that waits for a picture: a soft hollow pressed into the page
    (shadow under its top edge, light on its lower lip), clearly empty on
    purpose, whether it carries a number on the board or was emptied in the
    tray."""
    s, c = new(w, h)
    m, rad = 4, 16

    def shape():
        gfx.rrect(c, m, m, w - 2 * m, h - 2 * m, rad)

    shape()
    c.set_source(gfx.vgrad(m, h - m, gfx.darken(color, 0.05), gfx.lighten(color, 0.35)))
    c.save()
    c.clip_preserve()
    c.push_group()
    c.paint()
    c.pop_group_to_source()
    c.paint_with_alpha(0.45)
    # the hollow's shadow: darker under the top edge, fading downwards
    c.set_source(gfx.vgrad(m, m + 16, (0, 0, 0), (0, 0, 0)))
    g = cairo.LinearGradient(0, m, 0, m + 18)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.22)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    c.set_source(g)
    c.paint()
    c.restore()
    # light on the lower lip, a quiet rim all round
    gfx.rrect(c, m + 1.5, m + 1.5, w - 2 * m - 3, h - 2 * m - 3, rad - 1.5)
    g = cairo.LinearGradient(0, m, 0, h - m)
    g.add_color_stop_rgba(0, 1, 1, 1, 0)
    g.add_color_stop_rgba(0.6, 1, 1, 1, 0)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.9)
    c.set_source(g)
    c.set_line_width(3)
    c.stroke()
    shape()
    c.set_source_rgba(*gfx.darken(color, 0.25), 0.75)
    c.set_line_width(2.5)
    c.stroke()
    save(s, name)


def pencil(name, rgb):
    w, h = 130, 52
    s, c = new(w, h)
    col = tuple(v / 255.0 for v in rgb)
    y0, y1 = 8, h - 8
    # body
    c.rectangle(14, y0, 82, y1 - y0)
    gfx.shaded(c, col, y0, y1, width=3)
    c.rectangle(14, y0 + 9, 82, 6)
    c.set_source_rgba(1, 1, 1, 0.35)
    c.fill()
    # end cap
    gfx.rrect(c, 4, y0, 16, y1 - y0, 6)
    c.set_source_rgb(*gfx.hexc("#F4A3B4"))
    c.fill()
    # wood cone and lead
    c.move_to(96, y0)
    c.line_to(124, h / 2)
    c.line_to(96, y1)
    c.close_path()
    c.set_source_rgb(*gfx.hexc("#F6D7A7"))
    c.fill_preserve()
    c.set_source_rgba(*gfx.INK, 0.4)
    c.set_line_width(2)
    c.stroke()
    c.move_to(114, h / 2 - 5)
    c.line_to(126, h / 2)
    c.line_to(114, h / 2 + 5)
    c.close_path()
    c.set_source_rgb(*col)
    c.fill()
    save(s, name)


PENCILS = [(255, 127, 0), (127, 0, 255), (255, 0, 0), (0, 255, 0), (0, 255, 255), (255, 0, 255), (0, 0, 255), (255, 255, 0)]


def main(content):
    computer()
    for i, col in enumerate(KEY_COLORS, 1):
        key("L21_Btn_1_%d.png" % i, col, False)
        key("L21_Btn_2_%d.png" % i, col, True)
    for i, col in enumerate([gfx.BLUE, gfx.PURPLE, gfx.GREEN, gfx.RED, gfx.ORANGE, gfx.TEAL], 1):
        name_circle("L23_Circle_%d.png" % i, gfx.darken(col, 0.05))
    for j, (label, value, unit) in enumerate(content["coins"]):
        kind = "gold" if unit == "$" else ("copper" if value == 1 else "silver")
        coin("L2_Item_3_%d.png" % j, ("$%d" % value) if unit == "$" else ("%d\u00a2" % value), kind)
    box("L24_Box.png", 140, gfx.BLUE, 26, empty=True, mark="?")
    box("L26_Box.png", 110, gfx.BLUE, 22, empty=True, mark="?")
    for i, col in enumerate(BOX_COLORS, 1):
        box("L24_Box_%d.png" % i, 140, col, 26)
        box("L26_Box_%d.png" % i, 110, col, 22)
        circle("L28_Circle_%d.png" % i, 90, col)
    circle("L28_Circle.png", 90, gfx.WHITE, empty=True)
    for h in range(1, 13):
        clock("L27_Watch_%d.png" % h, h)
    for i, col in enumerate([gfx.PURPLE, gfx.GREEN, gfx.ORANGE, gfx.BLUE], 1):
        time_card("L27_Time_%d.png" % i, col)
    frame("L29_Frame.png", 480, 480, gfx.ORANGE)
    frame("L32_Frame.png", 280, 280, gfx.PINK)
    for sset, key_ in ((7, "7"), (8, "8")):
        info = content["numbered_sets"][key_]
        for n in range(1, info["count"] + 1):
            numbered("L1_Item_%d_%d.png" % (sset, n - 1), n, info["icon"], BOX_COLORS[(n - 1) % 12])
    empty_slot("L1_Item_7_Box.png", 170, 78, gfx.hexc("#8E9AAF"))
    # Name building: the target letters are drawn over this box in white at
    # 40 % opacity, so the box is deep enough for them to stand out clearly.
    box("L32_Box.png", 90, gfx.hexc("#3C3F8F"), 18, shine=0.12)
    box("L32_Box_2.png", 90, gfx.YELLOW, 18)
    box("L32_Box_3.png", 90, gfx.LIME, 18)
    for i, col in enumerate([gfx.RED, gfx.ORANGE, gfx.YELLOW, gfx.GREEN, gfx.TEAL, gfx.BLUE, gfx.PURPLE, gfx.PINK], 1):
        circle("L42_Dot_%d.png" % i, 100, col)
    for i, rgb in enumerate(PENCILS, 1):
        pencil("colour_%d.png" % i, rgb)
