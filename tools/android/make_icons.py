#!/usr/bin/python3
"""Makes the app's launcher icon in every Android density from the game's own
pictures: the home scene's meadow and sky, a bubble of the bubbles activity
in front, and the first picture of the first picture set (an apple) inside
it, in a rounded square.

Usage: make_icons.py          writes android/app/src/main/res/mipmap-*/ic_launcher.png
       make_icons.py --check  exits non-zero when a density's icon is missing or not
                              a square picture of its size

tools/assets/build runs it after the pictures, so the icon follows them.
"""
import os
import sys

from PIL import Image, ImageDraw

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


def icon_path(density):
    return os.path.join(RES, "mipmap-" + density, "ic_launcher.png")


def fits(path, px):
    """Whether the icon at path is a px x px picture."""
    try:
        with Image.open(path) as im:
            return im.format == "PNG" and im.size == (px, px)
    except OSError:
        return False


def main():
    if "--check" in sys.argv[1:]:
        bad = [d for d, px in DENSITIES.items() if not fits(icon_path(d), px)]
        if bad:
            print("make_icons: missing or of the wrong size (run tools/android/make_icons.py): " +
                  ", ".join("mipmap-" + d for d in bad))
            return 1
        return 0
    big = master()
    for density, px in DENSITIES.items():
        path = icon_path(density)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        big.resize((px, px), Image.LANCZOS).save(path, "PNG", optimize=True)
        print("icon: %s" % os.path.relpath(path, REPO))
    return 0


if __name__ == "__main__":
    sys.exit(main())
