"""The game's icon, one design wherever it is installed: the home scene's
meadow and sky, a bubble of the bubbles activity in front, and the first
picture of the first picture set (an apple) inside it.

The Android launcher takes it in a rounded square (tools/android/make_icons.py);
the browser's web app takes it square to the edges, since the phone cuts its
own shape out of a "maskable" icon (web/assemble.py).
"""
import os

from PIL import Image, ImageDraw

IMAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "images")
BACKGROUND = "Main_BG.png"
FRONT = "L4_Bubble_1.png"
INSIDE = "L1_Item_1_0.png"
# Drawn large, then scaled down to each size, so that small icons stay smooth.
MASTER = 768


def _master(rounded):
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
    if not rounded:
        return sky
    mask = Image.new("L", (MASTER, MASTER), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, MASTER - 1, MASTER - 1), radius=MASTER // 6, fill=255)
    icon = Image.new("RGBA", (MASTER, MASTER), (0, 0, 0, 0))
    icon.paste(sky, (0, 0), mask)
    return icon


def icons(sizes, rounded):
    """The icon at each of the sizes (pixels a side), as RGBA pictures."""
    big = _master(rounded)
    return {px: big.resize((px, px), Image.LANCZOS) for px in sizes}
