#!/usr/bin/python3
"""Draws every picture of assets/images into one labelled grid, for review.

Usage: contact_sheet.py [OUT.png] [--only SUBSTRING] [--cell PIXELS]
Default output: docs/contact-sheet.png.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
IMAGES = os.path.join(REPO, "assets", "images")
FONT = os.path.join(REPO, "assets", "fonts", "ARLRDBD.ttf")


def main(argv):
    out = os.path.join(REPO, "docs", "contact-sheet.png")
    only, cell = None, 112
    args = list(argv)
    while args:
        a = args.pop(0)
        if a == "--only":
            only = args.pop(0)
        elif a == "--cell":
            cell = int(args.pop(0))
        else:
            out = a
    names = sorted(f for f in os.listdir(IMAGES) if f.endswith(".png") and (not only or only in f))
    cols = max(1, min(len(names), 3000 // (cell + 8)))
    label_h = 14 if cell < 160 else 20
    cw, ch = cell + 8, cell + label_h + 10
    rows = (len(names) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * cw, rows * ch + 40), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT, label_h - 4)
    title = ImageFont.truetype(FONT, 24)
    draw.text((8, 6), "Pebblewick pictures: %d files in assets/images" % len(names), fill=(40, 40, 60), font=title)
    checker = Image.new("RGB", (cell, cell), (196, 200, 212))
    cd = ImageDraw.Draw(checker)
    for y in range(0, cell, 12):
        for x in range(0, cell, 12):
            if (x // 12 + y // 12) % 2:
                cd.rectangle([x, y, x + 11, y + 11], fill=(172, 178, 194))
    for i, name in enumerate(names):
        im = Image.open(os.path.join(IMAGES, name)).convert("RGBA")
        w, h = im.size
        k = min(cell / w, cell / h)
        thumb = im.resize((max(1, int(w * k)), max(1, int(h * k))), Image.LANCZOS)
        x0 = (i % cols) * cw + 4
        y0 = (i // cols) * ch + 40
        tile = checker.copy()
        tile.paste(thumb, ((cell - thumb.width) // 2, (cell - thumb.height) // 2), thumb)
        sheet.paste(tile, (x0, y0))
        label = name[:-4]
        while draw.textlength(label, font=font) > cw - 4 and len(label) > 4:
            label = label[:-1]
        draw.text((x0, y0 + cell + 2), label, fill=(30, 30, 40), font=font)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    sheet = sheet.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    sheet.save(out, optimize=True)
    print("contact sheet: %d pictures -> %s" % (len(names), os.path.relpath(out, REPO)))


if __name__ == "__main__":
    main(sys.argv[1:])
