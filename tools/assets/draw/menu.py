"""Home scene title and category buttons, and the menu's item pictures."""
import math

import gfx
from gfx import new, save, text

LETTER_COLORS = [gfx.RED, gfx.ORANGE, gfx.YELLOW, gfx.GREEN, gfx.TEAL, gfx.SKY, gfx.BLUE, gfx.PURPLE, gfx.PINK, gfx.RED]


def title():
    w, h = 760, 230
    s, c = new(w, h)
    word = "Pebblewick"
    size = 150
    ext = gfx.text_extent(c, word, size)
    x = (w - ext.x_advance) / 2
    for i, ch in enumerate(word):
        e = gfx.text_extent(c, ch, size)
        y = 118 + 10 * math.sin(i * 0.9)
        col = LETTER_COLORS[i % len(LETTER_COLORS)]
        gfx.text(c, ch, x + e.x_bearing + e.width / 2, y, size, fill=gfx.vgrad(y - 60, y + 60, gfx.lighten(col, 0.3), col),
                 outline=gfx.WHITE, width=9)
        x += e.x_advance
    for i, col in enumerate([gfx.RED, gfx.YELLOW, gfx.GREEN, gfx.BLUE, gfx.PURPLE, gfx.PINK]):
        px = 170 + i * 84
        c.save()
        c.translate(px, 206)
        c.scale(30, 17)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        gfx.shaded(c, gfx.lighten(col, 0.2), 189, 223, width=3)
    save(s, "Main_Title.png")


def card(name, w, h, color, draw_fn, label=None):
    s, c = new(w, h)
    gfx.drop_shadow(c, lambda: gfx.rrect(c, 8, 8, w - 16, h - 16, 28), dy=6, alpha=0.25)
    gfx.rrect(c, 8, 8, w - 16, h - 16, 28)
    gfx.shaded(c, color, 8, h - 8, width=6)
    gfx.rrect(c, 18, 18, w - 36, h - 36 - (44 if label else 0), 20)
    c.set_source_rgba(1, 1, 1, 0.88)
    c.fill()
    area = (18, 18, w - 36, h - 36 - (44 if label else 0))
    draw_fn(c, *area)
    if label:
        text(c, label, w / 2, h - 40, 34, fill=gfx.WHITE, outline=gfx.darken(color, 0.45), width=3, max_w=w - 40)
    save(s, name)


def emojis(names, scale=0.8):
    def fn(c, x, y, w, h):
        n = len(names)
        size = min(h * scale, w / n * 1.05)
        step = min(w / n, size * 1.08)
        for i, nm in enumerate(names):
            cx = x + w / 2 + (i - (n - 1) / 2) * step
            gfx.paste(c, gfx.emoji(nm, int(size)), cx, y + h / 2 + (6 if n == 3 and i == 1 else 0) - (8 if n == 3 and i != 1 else 0))
    return fn


def big_text(s, colors=None, size=76):
    def fn(c, x, y, w, h):
        e = gfx.text_extent(c, s, size)
        scale = min(1.0, (w - 20) / max(1, e.x_advance))
        xx = x + (w - e.x_advance * scale) / 2
        for i, ch in enumerate(s):
            ee = gfx.text_extent(c, ch, size * scale)
            col = (colors or LETTER_COLORS)[i % len(colors or LETTER_COLORS)]
            if ch != " ":
                text(c, ch, xx + ee.x_bearing + ee.width / 2, y + h / 2, size * scale, fill=col, outline=gfx.WHITE, width=4)
            xx += ee.x_advance
    return fn


def picture_of(fname, size):
    """Uses an already drawn game picture as the card's picture."""
    import cairo
    import os

    def fn(c, x, y, w, h):
        surf = cairo.ImageSurface.create_from_png(os.path.join(gfx.IMAGES, fname))
        k = min(size / surf.get_width(), (h - 10) / surf.get_height())
        gfx.paste(c, surf, x + w / 2, y + h / 2, size=max(surf.get_width(), surf.get_height()) * k)
    return fn


def combo(*fns):
    def fn(c, x, y, w, h):
        for f in fns:
            f(c, x, y, w, h)
    return fn


def _png(name):
    import cairo
    import os
    return cairo.ImageSurface.create_from_png(os.path.join(gfx.IMAGES, name))


def trace_card(c, x, y, w, h):
    text(c, "A", x + w * 0.4, y + h / 2 + 4, 104, fill=gfx.ORANGE, outline=gfx.INK, width=4)
    c.save()
    c.move_to(x + w * 0.4 - 10, y + 20)
    gfx.paste(c, _png("colour_1.png"), x + w * 0.7, y + h * 0.55, size=110, rot=-50)
    c.restore()


def bubbles_card(c, x, y, w, h):
    for k, (dx, dy, d, letter, sz) in enumerate(((-62, 10, 1, "A", 70), (0, -4, 6, "B", 84), (62, 12, 4, "C", 70))):
        cx, cy = x + w / 2 + dx, y + h / 2 + dy
        gfx.paste(c, _png("L41_Item_1_%d.png" % d), cx, cy, size=sz)
        text(c, letter, cx, cy, sz * 0.5, fill=gfx.WHITE, outline=gfx.INK, width=3)


def dots_card(c, x, y, w, h):
    import cairo
    pts = [(x + 40, y + h - 30), (x + w / 2, y + 30), (x + w - 40, y + h - 30)]
    c.move_to(*pts[0])
    c.line_to(*pts[1])
    c.line_to(*pts[2])
    c.set_source_rgb(0, 0, 1)
    c.set_line_width(6)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.stroke()
    for i, (px, py) in enumerate(pts, 1):
        gfx.paste(c, _png("L42_Dot_%d.png" % (i * 2)), px, py, size=56)
        text(c, str(i), px, py, 30, fill=gfx.WHITE, outline=gfx.INK, width=2.5)


def main_buttons():
    specs = [("Pictures", gfx.ORANGE, ["red-apple", "cat"]), ("Numbers", gfx.BLUE, None),
             ("Letters", gfx.GREEN, None), ("Bubbles", gfx.PURPLE, None)]
    for i, (label, col, icons) in enumerate(specs, 1):
        if i == 1:
            fn = emojis(icons, 0.85)
        elif i == 2:
            fn = big_text("123", size=70)
        elif i == 3:
            fn = big_text("ABC", size=70)
        else:
            fn = picture_of("L41_Item_1_6.png", 70)

            def fn(c, x, y, w, h, _f=None):
                import cairo
                import os
                for k, (dx, d, sz) in enumerate(((-50, 6, 64), (0, 2, 78), (52, 4, 58))):
                    surf = cairo.ImageSurface.create_from_png(os.path.join(gfx.IMAGES, "L4_Bubble_%d.png" % d))
                    gfx.paste(c, surf, x + w / 2 + dx, y + h / 2 + (8 if k != 1 else -2), size=sz)
        card("Main_Btn_%d.png" % i, 270, 150, col, fn, label)


def level_cards(content):
    W, H = 256, 190
    sets = content["item_sets"]
    cols = [gfx.ORANGE, gfx.GREEN, gfx.BLUE, gfx.LIME, gfx.SKY, gfx.PINK, gfx.PURPLE, gfx.TEAL, gfx.RED]
    for k, s in enumerate(sets, 1):
        icons = [s["items"][i][1] for i in (0, 1, 2)]
        card("Level_1_L%d.png" % k, W, H, cols[k - 1], emojis(icons, 0.85), s["theme"])
    card("Level_1_L7.png", W, H, cols[6], picture_of("L1_Item_7_2.png", 190), "Boxes 1-12")
    card("Level_1_L8.png", W, H, cols[7], picture_of("L1_Item_8_2.png", 190), "Boxes 1-7")
    cat2 = [
        ("Keyboard", big_text("1 2 3", size=64)),
        ("Count to 30", emojis(["lady-beetle", "lady-beetle", "lady-beetle"], 0.6)),
        ("Coins", combo(picture_of("L2_Item_3_1.png", 100))),
        ("Addition", big_text("2+1", size=70)),
        ("Subtraction", big_text("3-1", size=70)),
        ("Count to 10", emojis(["glowing-star", "glowing-star"], 0.75)),
        ("Tell the time", picture_of("L27_Watch_3.png", 110)),
        ("Missing numbers", big_text("1 ? 3", size=64)),
        ("More or less", emojis(["red-apple", "red-apple", "banana"], 0.6)),
    ]
    for i, (label, fn) in enumerate(cat2, 1):
        card("Level_2_L%d.png" % i, W, H, cols[(i - 1) % len(cols)], fn, label)
    cat3 = [("Trace letters", trace_card),
            ("Spell the word", big_text("CAT", size=70)),
            ("Big and small", big_text("Aa Bb", size=64))]
    for i, (label, fn) in enumerate(cat3, 1):
        card("Level_3_L%d.png" % i, W, H, [gfx.GREEN, gfx.ORANGE, gfx.BLUE][i - 1], fn, label)
    cat4 = [("Letter bubbles", bubbles_card), ("Connect the dots", dots_card)]
    for i, (label, fn) in enumerate(cat4, 1):
        card("Level_4_L%d.png" % i, W, H, [gfx.PURPLE, gfx.TEAL][i - 1], fn, label)


def main(content):
    title()
    main_buttons()
    level_cards(content)
