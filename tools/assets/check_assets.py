#!/usr/bin/python3
"""Checks the generated assets.

- assets/data/Database_1.plist and gamedata.plist parse with plistlib and have
  the structure the game reads;
- every letter has strokes, every stroke has points, and every point lies on
  its stroke's fill picture (alpha > 0 under it);
- stamping brush.png along every segment between consecutive points of a
  stroke, as the tracing scene does, erases (nearly) all of the stroke's fill;
- every particle description parses, has every key the engine reads and names
  a texture that is shipped;
- every letter A-Z, a-z and digit 0-9 of the game's font has as many holes
  as the same character of a reference font (DejaVu Sans Bold, Debian's
  fonts-dejavu-core), both rendered here, so that a glyph whose outline
  lost a hole (or grew one) cannot ship;
- every entry of assets/MANIFEST exists at its path under assets/ (sounds are
  reported separately; --images-only skips them, so the pictures can pass on
  their own).

Exit status 0 when everything holds, 1 otherwise.
Usage: check_assets.py [--images-only]
"""
import math
import os
import plistlib
import re
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
ASSETS = os.path.join(REPO, "assets")
sys.path.insert(0, HERE)

# Where the tracing scene puts the letter pictures (design space, origin bottom left).
LETTER_POS = (415.0, 310.0)
# Largest part of a stroke's fill that may stay unerased after a full trace.
MAX_LEFT = 0.002

errors = []


def fail(msg):
    errors.append(msg)


def find_all():
    """Bare file name -> path, for every file under assets/ (names must be unique)."""
    found = {}
    for root, _, files in os.walk(ASSETS):
        for f in files:
            if f in ("MANIFEST", "NOTICE"):
                continue
            if f in found:
                fail("file name %s is not unique: %s and %s" % (f, found[f], os.path.join(root, f)))
            found[f] = os.path.join(root, f)
    return found


def parse_point(text, where):
    # The game splits at the first comma and reads a number at the start of each part.
    num = re.compile(r"\s*[-+]?(\d+(\.\d*)?|\.\d+)")
    parts = text.split(",", 1)
    if len(parts) != 2 or not num.match(parts[0]) or not num.match(parts[1]):
        fail("gamedata.plist: %s: %r is not a point \"x,y\"" % (where, text))
        return None
    return float(num.match(parts[0]).group(0)), float(num.match(parts[1]).group(0))


def check_database(path):
    try:
        with open(path, "rb") as f:
            db = plistlib.load(f)
    except Exception as e:  # noqa: BLE001 - any parse error is a failure to report
        fail("%s: does not parse: %s" % (path, e))
        return
    l1, l2 = db.get("Level_1"), db.get("Level_2")
    if not isinstance(l1, dict) or not isinstance(l2, dict):
        fail("Database_1.plist: needs dictionaries Level_1 and Level_2")
        return
    for k in range(1, 7):
        names = l1.get("Item_%d" % k)
        if not isinstance(names, list) or not 8 <= len(names) <= 12:
            fail("Database_1.plist: Level_1/Item_%d must hold 8 to 12 names" % k)
            continue
        for i, n in enumerate(names):
            if not isinstance(n, str) or not re.fullmatch(r"[A-Z]{1,12}", n):
                fail("Database_1.plist: Level_1/Item_%d[%d] = %r is not 1-12 capital letters" % (k, i, n))
            if k <= 2 and isinstance(n, str) and len(n) > 6:
                fail("Database_1.plist: Level_1/Item_%d[%d] = %r is too long to spell with tiles" % (k, i, n))
    nums = l2.get("Numbers")
    if not isinstance(nums, list) or len(nums) < 31 or not all(isinstance(s, str) and s for s in nums):
        fail("Database_1.plist: Level_2/Numbers must hold the names of 0 to 30")
    coins = l2.get("Coins")
    if not isinstance(coins, list) or len(coins) < 4 or not all(isinstance(s, str) and s for s in coins):
        fail("Database_1.plist: Level_2/Coins must hold at least 4 names")
    return db


def load_alpha(path):
    im = Image.open(path).convert("RGBA")
    return im.width, im.height, im.getchannel("A").load()


def check_letters(path, found):
    try:
        with open(path, "rb") as f:
            gd = plistlib.load(f)
    except Exception as e:  # noqa: BLE001
        fail("%s: does not parse: %s" % (path, e))
        return
    mode = gd.get("GameMode_1")
    if not isinstance(mode, dict) or not mode:
        fail("gamedata.plist: GameMode_1 must be a non-empty dictionary")
        return
    if "brush.png" not in found:
        fail("brush.png is missing")
        return
    bw, bh, _ = load_alpha(found["brush.png"])
    worst = 0.0
    for n in range(1, len(mode) + 1):
        letter = mode.get("Current_Latter_%d" % n)
        if not isinstance(letter, dict):
            fail("gamedata.plist: Current_Latter_%d is missing" % n)
            continue
        line, pts_all = letter.get("Line"), letter.get("Line_Point")
        if not isinstance(line, dict) or not line or not isinstance(pts_all, dict):
            fail("gamedata.plist: letter %d has no strokes" % n)
            continue
        strokes = len(line)
        if len(pts_all) != strokes:
            fail("gamedata.plist: letter %d: Line has %d entries, Line_Point %d" % (n, strokes, len(pts_all)))
        for k in range(1, strokes + 1):
            where = "letter %d stroke %d" % (n, k)
            if parse_point(str(line.get("Line_%d" % k, "")), where + " guide") is None:
                continue
            stroke = pts_all.get("Line_%d" % k)
            if not isinstance(stroke, dict) or not stroke:
                fail("gamedata.plist: %s has no points" % where)
                continue
            pts = []
            for m in range(1, len(stroke) + 1):
                p = stroke.get("p_%d" % m)
                if not isinstance(p, str):
                    fail("gamedata.plist: %s: p_%d is missing" % (where, m))
                    break
                q = parse_point(p, "%s p_%d" % (where, m))
                if q:
                    pts.append(q)
            fill = "capital_alphabet_%d_%d.png" % (n, k) if strokes > 1 else "capital_alphabet_%d.png" % n
            for name in (fill, "capital_line_%d_%d.png" % (n, k)):
                if name not in found:
                    fail("%s: picture %s is missing" % (where, name))
            if fill not in found or not pts:
                continue
            left = check_stroke(found[fill], pts, bw, bh, where)
            worst = max(worst, left)
    return worst


def check_stroke(fill_path, pts, bw, bh, where):
    w, h, alpha = load_alpha(fill_path)
    x0 = LETTER_POS[0] - w / 2.0
    top = LETTER_POS[1] + h / 2.0

    def pix(p):
        return p[0] - x0, top - p[1]

    for m, p in enumerate(pts, 1):
        px, py = pix(p)
        ix, iy = int(math.floor(px)), int(math.floor(py))
        if not (0 <= ix < w and 0 <= iy < h) or alpha[ix, iy] == 0:
            fail("%s: point p_%d (%g, %g) is not on its fill %s" % (where, m, p[0], p[1], os.path.basename(fill_path)))
    # Brush stamps exactly as the scene draws them: one at the first point, then
    # for every segment A->B one stamp per whole unit of length, k = 0 .. < d.
    erased = bytearray(w * h)

    def stamp(p):
        px, py = pix(p)
        xa, xb = int(round(px - bw / 2.0)), int(round(px + bw / 2.0))
        ya, yb = int(round(py - bh / 2.0)), int(round(py + bh / 2.0))
        for y in range(max(0, ya), min(h, yb)):
            row = y * w
            erased[row + max(0, xa):row + min(w, xb)] = b"\1" * (min(w, xb) - max(0, xa))

    stamp(pts[0])
    for a, b in zip(pts, pts[1:]):
        d = math.dist(a, b)
        k = 0
        while k < d:
            stamp((a[0] + (b[0] - a[0]) * k / d, a[1] + (b[1] - a[1]) * k / d))
            k += 1
    opaque = missed = 0
    for y in range(h):
        for x in range(w):
            if alpha[x, y] > 0:
                opaque += 1
                if not erased[y * w + x]:
                    missed += 1
    left = missed / opaque if opaque else 1.0
    if left > MAX_LEFT:
        fail("%s: tracing all points leaves %.2f%% of %s unerased"
             % (where, 100 * left, os.path.basename(fill_path)))
    return left


GAME_FONT = os.path.join(ASSETS, "fonts", "ARLRDBD.ttf")
REFERENCE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
# Where the game font's design differs from the reference's on purpose: its
# 4 is open at the top (the reference closes it into a triangle).
FONT_DESIGN_HOLES = {"4": 0}
# Rendered this many pixels high; a hole must have at least this many pixels
# (a smaller pocket is the edge's smoothing, not a hole).
HOLE_RENDER_SIZE = 160
HOLE_MIN_PIXELS = 20


def count_holes(font, ch):
    """The holes of `ch` as `font` draws it: the regions of background that
    the character's ink encloses (4-connected, so ink touching at a corner
    still closes a hole)."""
    left, top, right, bottom = font.getbbox(ch)
    w, h = right - left + 8, bottom - top + 8
    im = Image.new("L", (w, h), 0)
    ImageDraw.Draw(im).text((4 - left, 4 - top), ch, font=font, fill=255)
    px = im.load()
    seen = bytearray(w * h)
    holes = 0
    for sy in range(h):
        for sx in range(w):
            if seen[sy * w + sx] or px[sx, sy] >= 128:
                continue
            seen[sy * w + sx] = 1
            stack, size, outside = [(sx, sy)], 0, False
            while stack:
                x, y = stack.pop()
                size += 1
                if x in (0, w - 1) or y in (0, h - 1):
                    outside = True
                for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if 0 <= nx < w and 0 <= ny < h and not seen[ny * w + nx] and px[nx, ny] < 128:
                        seen[ny * w + nx] = 1
                        stack.append((nx, ny))
            if not outside and size >= HOLE_MIN_PIXELS:
                holes += 1
    return holes


def check_font_holes():
    """Returns how many characters were compared."""
    if not os.path.exists(GAME_FONT):
        fail("the game font %s is missing" % os.path.relpath(GAME_FONT, REPO))
        return 0
    if not os.path.exists(REFERENCE_FONT):
        fail("the reference font %s is missing: install fonts-dejavu-core (scripts/setup does)" % REFERENCE_FONT)
        return 0
    try:
        game = ImageFont.truetype(GAME_FONT, HOLE_RENDER_SIZE)
    except OSError as e:
        fail("%s: cannot be read as a font: %s" % (os.path.relpath(GAME_FONT, REPO), e))
        return 0
    reference = ImageFont.truetype(REFERENCE_FONT, HOLE_RENDER_SIZE)
    for ch in FONT_CHARACTERS:
        try:
            got = count_holes(game, ch)
        except OSError as e:  # an outline FreeType cannot read
            fail("%s: %r cannot be drawn: %s" % (os.path.basename(GAME_FONT), ch, e))
            continue
        want = FONT_DESIGN_HOLES.get(ch, count_holes(reference, ch))
        if got != want:
            fail("%s: %r has %d hole(s), the reference %s %d"
                 % (os.path.basename(GAME_FONT), ch, got, os.path.basename(REFERENCE_FONT), want))
    return len(FONT_CHARACTERS)


PARTICLE_KEYS = (
    "maxParticles duration emitterType angle angleVariance speed speedVariance gravityx gravityy "
    "radialAcceleration radialAccelVariance tangentialAcceleration tangentialAccelVariance "
    "particleLifespan particleLifespanVariance startParticleSize startParticleSizeVariance "
    "finishParticleSize finishParticleSizeVariance rotationStart rotationStartVariance rotationEnd "
    "rotationEndVariance sourcePositionVariancex sourcePositionVariancey blendFuncSource "
    "blendFuncDestination maxRadius maxRadiusVariance minRadius rotatePerSecond rotatePerSecondVariance").split()


def check_particles(found):
    """Every particle description parses, has every key, and names a texture we ship."""
    for name in sorted(n for n in found if n.endswith(".plist") and n not in ("Database_1.plist", "gamedata.plist")):
        try:
            with open(found[name], "rb") as f:
                d = plistlib.load(f)
        except Exception as e:  # noqa: BLE001
            fail("%s: does not parse: %s" % (name, e))
            continue
        for key in PARTICLE_KEYS:
            if not isinstance(d.get(key), (int, float)):
                fail("%s: %s is missing or not a number" % (name, key))
        for prefix in ("startColor", "finishColor"):
            for ch in ("Red", "Green", "Blue", "Alpha"):
                for key in (prefix + ch, prefix + "Variance" + ch):
                    v = d.get(key)
                    if not isinstance(v, (int, float)) or not 0 <= v <= 1:
                        fail("%s: %s must be a number from 0 to 1" % (name, key))
        tex = d.get("textureFileName")
        if not isinstance(tex, str) or tex not in found:
            fail("%s: texture %r is not in assets/" % (name, tex))
        if "textureImageData" in d:
            fail("%s: holds embedded texture data" % name)
        dur = d.get("duration")
        if isinstance(dur, (int, float)) and dur != -1 and dur <= 0:
            fail("%s: duration must be -1 (forever) or positive" % name)


def check_manifest(found, images_only):
    path = os.path.join(ASSETS, "MANIFEST")
    if not os.path.exists(path):
        fail("assets/MANIFEST is missing: run tools/assets/build")
        return [], []
    entries = [l.strip() for l in open(path, encoding="utf-8") if l.strip()]
    names = [e.rsplit("/", 1)[-1] for e in entries]
    missing = [n for n in names if n not in found and not n.endswith(".mp3")]
    sounds = [n for n in names if n not in found and n.endswith(".mp3")]
    for n in missing:
        fail("missing asset: %s" % n)
    for e, n in zip(entries, names):
        if n in found and found[n] != os.path.join(ASSETS, e):
            fail("%s is listed as %s but lies at %s" % (n, e, os.path.relpath(found[n], ASSETS)))
    if sounds and not images_only:
        fail("%d sound(s) missing, e.g. %s" % (len(sounds), ", ".join(sounds[:5])))
    try:
        import manifest
        listed = sorted(manifest.load())
        if listed != sorted(entries):
            fail("assets/MANIFEST is out of date with tools/assets/manifest.txt: run tools/assets/build")
    except ValueError as e:
        fail(str(e))
    return names, sounds


def main():
    images_only = "--images-only" in sys.argv[1:]
    found = find_all()
    names, sounds = check_manifest(found, images_only)
    check_database(os.path.join(ASSETS, "data", "Database_1.plist"))
    worst = check_letters(os.path.join(ASSETS, "data", "gamedata.plist"), found)
    check_particles(found)
    glyphs = check_font_holes()
    print("check_assets: %d names in MANIFEST, %d present" % (len(names), len(names) - len(
        [n for n in names if n not in found])))
    if sounds:
        print("check_assets: %d sound(s) not made yet%s" % (len(sounds), " (ignored: --images-only)" if images_only else ""))
    if glyphs:
        print("check_assets: holes of %d letters and digits of the font compared with %s"
              % (glyphs, os.path.basename(REFERENCE_FONT)))
    if worst is not None:
        print("check_assets: largest unerased part of a stroke fill after tracing: %.3f%%" % (100 * worst))
    for e in errors[:200]:
        print("FAIL: " + e)
    if len(errors) > 200:
        print("FAIL: ... and %d more" % (len(errors) - 200))
    print("check_assets: %s" % ("ok" if not errors else "%d problem(s)" % len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
