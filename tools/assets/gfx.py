"""Drawing helpers shared by the picture stages: one palette, soft shading,
text in the game's font, and Noto emoji rasterised to cairo surfaces."""
import ctypes
import json
import math
import os
import subprocess

import cairo

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
IMAGES = os.path.join(REPO, "assets", "images")
FONT_FILE = os.path.join(REPO, "assets", "fonts", "ARLRDBD.ttf")
FONT = "Fredoka Light"  # the family name fontconfig reads from this file
CACHE = os.environ.get("ASSET_CACHE", os.path.join(REPO, "build", "asset-cache"))

# The palette: bright, flat colours (r, g, b in 0..1).
def hexc(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))

RED = hexc("#FF5A5F")
ORANGE = hexc("#FF9F1C")
YELLOW = hexc("#FFD23F")
LIME = hexc("#9BE15D")
GREEN = hexc("#3BC47A")
TEAL = hexc("#2EC4B6")
SKY = hexc("#5BC0EB")
BLUE = hexc("#3A86FF")
PURPLE = hexc("#9B5DE5")
PINK = hexc("#F15BB5")
BROWN = hexc("#B5835A")
WHITE = (1.0, 1.0, 1.0)
INK = hexc("#3D3B4F")
CREAM = hexc("#FFF6E0")
RAINBOW = [RED, ORANGE, YELLOW, LIME, GREEN, TEAL, SKY, BLUE, PURPLE, PINK, hexc("#FF7F50"), hexc("#00B8A9")]


def lighten(c, f):
    return tuple(v + (1 - v) * f for v in c)


def darken(c, f):
    return tuple(v * (1 - f) for v in c)


# ---------------------------------------------------------------- font set-up
_font_ready = False


def use_font():
    """Registers the game's font file with fontconfig, so cairo finds it by name."""
    global _font_ready
    if _font_ready:
        return
    if not os.path.exists(FONT_FILE):
        raise SystemExit("gfx: %s is missing: run the font stage first" % FONT_FILE)
    fc = ctypes.CDLL("libfontconfig.so.1")
    fc.FcConfigAppFontAddFile.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    if not fc.FcConfigAppFontAddFile(None, FONT_FILE.encode()):
        raise SystemExit("gfx: fontconfig could not load %s" % FONT_FILE)
    _font_ready = True


# ---------------------------------------------------------------- surfaces
def new(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    c = cairo.Context(s)
    c.set_antialias(cairo.ANTIALIAS_BEST)
    return s, c


def save(surface, name):
    os.makedirs(IMAGES, exist_ok=True)
    surface.write_to_png(os.path.join(IMAGES, name))


def rrect(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def star_path(c, cx, cy, r_out, r_in, points=5, rot=-90):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / points)
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        (c.move_to if i == 0 else c.line_to)(x, y)
    c.close_path()


def heart_path(c, cx, cy, s):
    c.move_to(cx, cy + s * 0.9)
    c.curve_to(cx - s * 1.4, cy + s * 0.0, cx - s * 0.9, cy - s * 1.1, cx, cy - s * 0.45)
    c.curve_to(cx + s * 0.9, cy - s * 1.1, cx + s * 1.4, cy + s * 0.0, cx, cy + s * 0.9)
    c.close_path()


def vgrad(y0, y1, top, bottom):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    return g


def shaded(c, color, y0, y1, outline=True, width=4):
    """Fills the current path with soft top-to-bottom shading and a darker rim."""
    c.set_source(vgrad(y0, y1, lighten(color, 0.25), darken(color, 0.12)))
    if outline:
        c.fill_preserve()
        c.set_source_rgba(*darken(color, 0.35), 0.9)
        c.set_line_width(width)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke()
    else:
        c.fill()


def gloss(c, x, y, w, h, alpha=0.35):
    """A soft white highlight in the upper part of a shape's box."""
    c.save()
    c.translate(x + w / 2, y + h * 0.3)
    c.scale(w * 0.38, h * 0.16)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 1, 1, 1, alpha)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    c.set_source(g)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.fill()
    c.restore()


def drop_shadow(c, draw_path, dx=0, dy=5, alpha=0.22):
    c.save()
    c.translate(dx, dy)
    draw_path()
    c.set_source_rgba(0, 0, 0, alpha)
    c.fill()
    c.restore()


def ball(c, cx, cy, r, color, rim=True):
    drop_shadow(c, lambda: c.arc(cx, cy, r, 0, 2 * math.pi), dy=max(2, r * 0.06))
    c.arc(cx, cy, r, 0, 2 * math.pi)
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r)
    g.add_color_stop_rgb(0, *lighten(color, 0.45))
    g.add_color_stop_rgb(0.7, *color)
    g.add_color_stop_rgb(1, *darken(color, 0.15))
    c.set_source(g)
    c.fill_preserve()
    if rim:
        c.set_source_rgba(*darken(color, 0.35), 0.9)
        c.set_line_width(max(2, r * 0.06))
        c.stroke()
    else:
        c.new_path()


# ---------------------------------------------------------------- text
def text_extent(c, s, size):
    use_font()
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)
    return c.text_extents(s)


def text(c, s, cx, cy, size, fill=WHITE, outline=INK, width=None, max_w=None, shadow=True):
    """Writes s centred on (cx, cy): outline stroked first, then the fill over it."""
    use_font()
    c.save()
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)
    e = c.text_extents(s)
    if max_w and e.width > max_w:
        size = size * max_w / e.width
        c.set_font_size(size)
        e = c.text_extents(s)
    x = cx - (e.x_bearing + e.width / 2)
    y = cy - (e.y_bearing + e.height / 2)
    if width is None:
        width = max(2.0, size * 0.08)
    if shadow:
        c.move_to(x + size * 0.03, y + size * 0.05)
        c.text_path(s)
        c.set_source_rgba(0, 0, 0, 0.25)
        if outline is not None:
            c.set_line_width(width * 2)
            c.set_line_join(cairo.LINE_JOIN_ROUND)
            c.stroke_preserve()
        c.fill()
    c.move_to(x, y)
    c.text_path(s)
    if outline is not None:
        c.set_source_rgb(*outline)
        c.set_line_width(width * 2)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.stroke_preserve()
    if isinstance(fill, cairo.Pattern):
        c.set_source(fill)
    else:
        c.set_source_rgb(*fill)
    c.fill()
    c.restore()
    return e


# ---------------------------------------------------------------- emoji
_icons = None
_raster = {}


def _icon_set():
    global _icons
    if _icons is None:
        path = os.path.join(CACHE, "node_modules", "@iconify-json", "noto", "icons.json")
        if not os.path.exists(path):
            raise SystemExit("gfx: %s is missing: run tools/assets/build (it installs "
                             "@iconify-json/noto into the cache)" % path)
        with open(path, encoding="utf-8") as f:
            _icons = json.load(f)
    return _icons


def emoji_svg(name):
    d = _icon_set()
    icons, aliases = d["icons"], d.get("aliases", {})
    extra = {}
    while name not in icons:
        if name not in aliases:
            raise SystemExit("gfx: no noto icon named %r" % name)
        extra = dict(aliases[name], **extra)
        name = aliases[name]["parent"]
    icon = dict(icons[name], **{k: v for k, v in extra.items() if k != "parent"})
    w = icon.get("width", d.get("width", 16))
    h = icon.get("height", d.get("height", 16))
    left, top = icon.get("left", 0), icon.get("top", 0)
    body = icon["body"]
    if icon.get("hFlip"):
        body = '<g transform="translate(%g 0) scale(-1 1)">%s</g>' % (2 * left + w, body)
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'viewBox="%g %g %g %g" width="%g" height="%g">%s</svg>' % (left, top, w, h, w, h, body))


def emoji(name, size):
    """The noto icon `name` rasterised at size x size, as a cairo surface."""
    key = (name, size)
    if key in _raster:
        return _raster[key]
    tmp = os.path.join(CACHE, "emoji")
    os.makedirs(tmp, exist_ok=True)
    svg = os.path.join(tmp, "%s.svg" % name)
    png = os.path.join(tmp, "%s-%d.png" % (name, size))
    with open(svg, "w", encoding="utf-8") as f:
        f.write(emoji_svg(name))
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "--keep-aspect-ratio",
                    svg, "-o", png], check=True)
    s = cairo.ImageSurface.create_from_png(png)
    _raster[key] = s
    return s


def paste(c, surf, cx, cy, size=None, rot=0.0, alpha=1.0, sx=1.0, sy=1.0):
    """Draws a surface centred on (cx, cy), optionally scaled to `size` and rotated."""
    w, h = surf.get_width(), surf.get_height()
    k = (size / max(w, h)) if size else 1.0
    c.save()
    c.translate(cx, cy)
    c.rotate(math.radians(rot))
    c.scale(k * sx, k * sy)
    c.set_source_surface(surf, -w / 2, -h / 2)
    c.get_source().set_filter(cairo.FILTER_BEST)
    c.paint_with_alpha(alpha)
    c.restore()


def emoji_shadowed(c, name, cx, cy, size, alpha=0.18):
    """An emoji with a soft contact shadow under it."""
    c.save()
    c.translate(cx, cy + size * 0.46)
    c.scale(size * 0.36, size * 0.06)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0, 0, 0, alpha)
    g.add_color_stop_rgba(1, 0, 0, 0, 0)
    c.set_source(g)
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.fill()
    c.restore()
    paste(c, emoji(name, int(round(size))), cx, cy)


def text_runs(c, runs, cx, cy, size, outline=INK, width=None, max_w=None):
    """Writes coloured runs [(text, colour), ...] on one baseline, centred on
    (cx, cy) by the width of the whole line and the height of a capital."""
    use_font()
    c.save()
    c.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    c.set_font_size(size)
    whole = "".join(t for t, _ in runs)
    e = c.text_extents(whole)
    if max_w and e.x_advance > max_w:
        size = size * max_w / e.x_advance
        c.set_font_size(size)
        e = c.text_extents(whole)
    cap = c.text_extents("H")
    x = cx - (e.x_bearing + e.width / 2)
    base = cy - (cap.y_bearing + cap.height / 2)
    if width is None:
        width = max(2.0, size * 0.08)
    starts = []
    for t, _ in runs:
        starts.append(x)
        x += c.text_extents(t).x_advance
    for dx, dy, alpha in ((size * 0.03, size * 0.05, 0.25), (0, 0, 1.0)):
        for (t, col), sx in zip(runs, starts):
            c.move_to(sx + dx, base + dy)
            c.text_path(t)
        if alpha < 1:
            c.set_source_rgba(0, 0, 0, alpha)
            c.set_line_width(width * 2)
            c.set_line_join(cairo.LINE_JOIN_ROUND)
            c.stroke_preserve()
            c.fill()
        else:
            if outline is not None:
                c.set_source_rgb(*outline)
                c.set_line_width(width * 2)
                c.set_line_join(cairo.LINE_JOIN_ROUND)
                c.stroke()
            for (t, col), sx in zip(runs, starts):
                c.move_to(sx, base)
                c.text_path(t)
                c.set_source_rgb(*col)
                c.fill()
    c.restore()
