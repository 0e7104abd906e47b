#!/usr/bin/python3
"""Makes the app's launcher icon in every Android density from the game's own
pictures: the home scene's meadow and sky, a bubble of the bubbles activity
in front, and the first picture of the first picture set (an apple) inside
it, in a rounded square.

Usage: make_icons.py          writes android/app/src/main/res/mipmap-*/ic_launcher.png
       make_icons.py --check  exits non-zero when an icon of the app differs from
                              what this script makes now (a picture changed, or a
                              density is missing)
"""
import io
import os
import sys

from PIL import Image, ImageChops, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
IMAGES = os.path.join(REPO, "assets", "images")
RES = os.path.join(REPO, "android", "app", "src", "main", "res")

# Launcher icon sizes in pixels per density (48 dp).
DENSITIES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}
BACKGROUND = "Main_BG.png"
FRONT = "L4_Bubble_1.png"
INSIDE = "L1_Item_1_0.png"
# Drawn large, then scaled down to each size, so that small icons stay smooth.
MASTER = 768


def master():
    sky = Image.open(os.path.join(IMAGES, BACKGROUND)).convert("RGBA")
    side = min(sky.size)
    left = (sky.width - side) // 2
    sky = sky.crop((left, 0, left + side, side)).resize((MASTER, MASTER), Image.LANCZOS)
    bubble = Image.open(os.path.join(IMAGES, FRONT)).convert("RGBA")
    size = int(MASTER * 0.72)
    bubble = bubble.resize((size, size), Image.LANCZOS)
    inside = Image.open(os.path.join(IMAGES, INSIDE)).convert("RGBA")
    small = int(size * 0.6)
    inside = inside.resize((small, small), Image.LANCZOS)
    sky.alpha_composite(inside, ((MASTER - small) // 2, (MASTER - small) // 2))
    sky.alpha_composite(bubble, ((MASTER - size) // 2, (MASTER - size) // 2))
    mask = Image.new("L", (MASTER, MASTER), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, MASTER - 1, MASTER - 1), radius=MASTER // 6, fill=255)
    icon = Image.new("RGBA", (MASTER, MASTER), (0, 0, 0, 0))
    icon.paste(sky, (0, 0), mask)
    return icon


def icons():
    big = master()
    for density, px in DENSITIES.items():
        out = io.BytesIO()
        big.resize((px, px), Image.LANCZOS).save(out, "PNG", optimize=True)
        yield os.path.join(RES, "mipmap-" + density, "ic_launcher.png"), out.getvalue()


def same_picture(path, data):
    """Whether the icon at path shows what data shows (a level or two of
    difference allowed, for another build of the imaging library)."""
    try:
        have = Image.open(path).convert("RGBA")
    except OSError:
        return False
    want = Image.open(io.BytesIO(data)).convert("RGBA")
    if have.size != want.size:
        return False
    return max(hi for _, hi in ImageChops.difference(have, want).getextrema()) <= 2


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, data in icons():
        if check:
            if not same_picture(path, data):
                stale.append(os.path.relpath(path, REPO))
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            print("icon: %s" % os.path.relpath(path, REPO))
    if stale:
        print("make_icons: out of date (run tools/android/make_icons.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
