"""Pictures made from Noto emoji: item sets, letter objects, counting pictures,
the tracer figures and the hint hand."""
import json
import math
import os

import cairo

import gfx
from gfx import new, save, text


def content():
    with open(os.path.join(gfx.HERE, "content.json"), encoding="utf-8") as f:
        return json.load(f)


def item_picture(name, icon, size, pad=0.06, backdrop=None):
    s, c = new(size, size)
    inner = size * (1 - 2 * pad)
    if backdrop:
        # a soft pastel disc behind the object, so pale objects stand out on the card
        import cairo
        g = cairo.RadialGradient(size / 2, size / 2, size * 0.1, size / 2, size / 2, size * 0.49)
        g.add_color_stop_rgba(0, *gfx.lighten(backdrop, 0.75), 1)
        g.add_color_stop_rgba(0.85, *gfx.lighten(backdrop, 0.55), 1)
        g.add_color_stop_rgba(1, *gfx.lighten(backdrop, 0.55), 0)
        c.set_source(g)
        c.arc(size / 2, size / 2, size * 0.49, 0, 2 * math.pi)
        c.fill()
        inner *= 0.86
    if icon.startswith("@"):
        DRAWN[icon[1:]](c, size / 2, size / 2 - size * 0.02, inner * 0.94)
    else:
        gfx.emoji_shadowed(c, icon, size / 2, size / 2 - size * 0.02, inner * 0.94)
    save(s, name)


def backdrop_for(icon, n):
    """A backdrop colour that differs most from the object's own colours."""
    if icon.startswith("@"):
        return BACKDROPS[n % len(BACKDROPS)]
    surf = gfx.emoji(icon, 32)
    data = surf.get_data()
    tot = [0.0, 0.0, 0.0]
    weight = 0.0
    for i in range(0, len(data), 4):
        b, g, r, a = data[i], data[i + 1], data[i + 2], data[i + 3]
        if a > 128:
            tot[0] += r / a
            tot[1] += g / a
            tot[2] += b / a
            weight += 1
    mean = [v / max(1.0, weight) for v in tot]

    def dist(col):
        light = gfx.lighten(col, 0.6)
        return sum((x - y) ** 2 for x, y in zip(light, mean))
    return max(BACKDROPS, key=dist)


def xylophone(c, cx, cy, size):
    """X is for xylophone: rainbow bars on a wooden frame with two mallets."""
    c.save()
    c.translate(cx - size / 2, cy - size / 2)
    k = size / 100.0
    c.scale(k, k)
    c.move_to(8, 30)
    c.line_to(92, 40)
    c.move_to(8, 82)
    c.line_to(92, 70)
    c.set_source_rgb(*gfx.darken(gfx.BROWN, 0.2))
    c.set_line_width(5)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.stroke()
    cols = [gfx.RED, gfx.ORANGE, gfx.YELLOW, gfx.GREEN, gfx.SKY, gfx.BLUE, gfx.PURPLE]
    for i, col in enumerate(cols):
        x = 12 + i * 11.5
        top = 22 + i * 2.2
        bottom = 90 - i * 2.6
        gfx.rrect(c, x, top, 9.5, bottom - top, 3)
        gfx.shaded(c, col, top, bottom, width=1.2)
        for yy in (32 + i * 1.4, 78 - i * 1.6):
            c.arc(x + 4.75, yy, 1.3, 0, 2 * math.pi)
            c.set_source_rgb(0.85, 0.85, 0.9)
            c.fill()
    for (x0, y0, x1, y1) in ((30, 8, 58, 40), (82, 6, 64, 42)):
        c.move_to(x0, y0)
        c.line_to(x1, y1)
        c.set_source_rgb(*gfx.BROWN)
        c.set_line_width(3)
        c.stroke()
        c.arc(x0, y0, 5.5, 0, 2 * math.pi)
        gfx.shaded(c, gfx.PINK, y0 - 5, y0 + 5, width=1)
    c.restore()


DRAWN = {"xylophone": xylophone}
BACKDROPS = [gfx.SKY, gfx.YELLOW, gfx.PINK, gfx.LIME, gfx.PURPLE, gfx.ORANGE, gfx.TEAL]
NAME_COLORS = [gfx.RED, gfx.darken(gfx.ORANGE, 0.1), gfx.darken(gfx.GREEN, 0.1), gfx.BLUE, gfx.PURPLE, gfx.PINK, gfx.darken(gfx.TEAL, 0.15)]


def name_picture(name, word, first_color):
    """The written object name, its first letter in colour ("Apple")."""
    w, h = 300, 100
    s, c = new(w, h)
    gfx.text_runs(c, [(word[0], first_color), (word[1:], gfx.INK)], w / 2, h / 2 - 4, 74,
                  outline=gfx.WHITE, width=5, max_w=w - 20)
    save(s, name)


def tracer(name, icon, size, rot=0.0, sx=1.0, sy=1.0):
    s, c = new(size, size)
    gfx.paste(c, gfx.emoji(icon, int(size * 0.9)), size / 2, size / 2, rot=rot, sx=sx, sy=sy)
    save(s, name)


def hand():
    """A pointing hand whose fingertip is the picture's top-left corner: the
    finger points up and to the left, so its tip is the leftmost and the
    topmost part of the picture."""
    from PIL import Image
    import io
    size = 240
    s, c = new(size, size)
    gfx.paste(c, gfx.emoji("backhand-index-pointing-up", 130), size / 2, size / 2, rot=-42)
    buf = io.BytesIO()
    s.write_to_png(buf)
    im = Image.open(io.BytesIO(buf.getvalue()))
    box = im.getchannel("A").point(lambda a: 255 if a > 60 else 0).getbbox()
    im.crop(box).save(os.path.join(gfx.IMAGES, "Indication_Hand.png"))


def main():
    c = content()
    for k, s in enumerate(c["item_sets"], 1):
        for i, (_, icon) in enumerate(s["items"]):
            item_picture("L1_Item_%d_%d.png" % (k, i), icon, 220)
    objects = c["letter_objects"]
    words = json.load(open(os.path.join(gfx.HERE, "letters.json"), encoding="utf-8"))["object"]
    for n, icon in enumerate(objects, 1):
        item_picture("object_%d.png" % n, icon, 260, backdrop=backdrop_for(icon, n))
        name_picture("object_name_%d.png" % n, words[n - 1], NAME_COLORS[(n - 1) % len(NAME_COLORS)])
    for n, icon in enumerate(c["count_pictures"], 1):
        item_picture("L26_Item_%d.png" % n, icon, 150, pad=0.05)
    item_picture("L22_Item_1.png", c["count_pictures"][0], 150, pad=0.05)
    for r, (mover, goal) in enumerate(c["tracers"], 1):
        tracer("moving_object_%d.png" % r, mover, 96)
        if r in (1, 3, 5):
            tracer("moving_object_%d_1.png" % r, mover, 96, rot=8, sx=1.06, sy=0.9)
        tracer("moving_object1_%d.png" % r, goal, 84)
    hand()
