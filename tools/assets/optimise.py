#!/usr/bin/python3
"""Shrinks every PNG of assets/images to an 8-bit palette with alpha
(libimagequant through Pillow), which keeps the flat artwork looking the same
at about a third of the size. Run once, on freshly drawn pictures."""
import os
import sys

from PIL import Image, features

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "..", "assets", "images")


def main():
    if not features.check_feature("libimagequant"):
        sys.exit("optimise.py: this Pillow has no libimagequant (Debian's python3-pil has it)")
    before = after = 0
    for name in sorted(os.listdir(IMAGES)):
        if not name.endswith(".png"):
            continue
        path = os.path.join(IMAGES, name)
        before += os.path.getsize(path)
        im = Image.open(path)
        if im.mode != "P":
            im = im.convert("RGBA").quantize(256, method=Image.Quantize.LIBIMAGEQUANT)
            im.save(path, optimize=True)
        after += os.path.getsize(path)
    print("optimise: pictures %.1f MB -> %.1f MB" % (before / 1e6, after / 1e6))


if __name__ == "__main__":
    main()
