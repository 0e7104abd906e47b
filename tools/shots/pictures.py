#!/usr/bin/python3
"""Pictures of the game made from the desktop program's own frames.

    pictures.py sheet OUT TILE_WIDTH COLUMNS SHOT.png...
        one labelled grid of screenshots: under each its scene's title (the
        opening words of the scene's header) and the shot's name
    pictures.py animation OUT WIDTH FPS FIRST LAST FRAMES_DIR
        frames FIRST to LAST (numbers of the 1/60 s frames) of
        FRAMES_DIR/frame-NNNNN.png as an endlessly looping animated WebP

A shot is named after its scene (Level_2_3.png); Level_1-2.png is the
category menu of category 2. Both pictures are quantised and compressed to
stay small enough for a README page.
"""
import glob
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
FONT = os.path.join(REPO, "assets", "fonts", "ARLRDBD.ttf")


def title(shot):
    """The words a scene's header opens with ("Picture matching")."""
    scene, _, category = shot.partition("-")
    if scene == "Level_1" and category:
        return "Category %s menu" % category
    for header in glob.glob(os.path.join(REPO, "*", scene + ".h")) + glob.glob(
            os.path.join(REPO, "activities", "*", scene + ".h")):
        with open(header, encoding="utf-8") as f:
            m = re.match(r"// (?:The )?([^:.]+)[:.]", f.readline())
        if m:
            words = m.group(1).strip()
            return words[0].upper() + words[1:]
    return scene


def sheet(out, tile_width, columns, shots):
    tile_w = int(tile_width)
    columns = int(columns)
    tile_h = tile_w * 640 // 1136
    big = ImageFont.truetype(FONT, max(11, tile_w // 18))
    small = ImageFont.truetype(FONT, max(9, tile_w // 26))
    gap = max(4, tile_w // 40)
    label_h = big.size + small.size + gap
    rows = (len(shots) + columns - 1) // columns
    cell_w, cell_h = tile_w + gap, tile_h + label_h + gap
    im = Image.new("RGB", (columns * cell_w + gap, rows * cell_h + gap), (255, 255, 255))
    draw = ImageDraw.Draw(im)
    for i, path in enumerate(shots):
        shot = os.path.basename(path)[:-len(".png")]
        x = gap + (i % columns) * cell_w
        y = gap + (i // columns) * cell_h
        with Image.open(path) as frame:
            im.paste(frame.convert("RGB").resize((tile_w, tile_h), Image.LANCZOS), (x, y))
        centre = x + tile_w / 2
        draw.text((centre, y + tile_h + gap // 2), title(shot), fill=(40, 40, 60), font=big, anchor="mt")
        draw.text((centre, y + tile_h + gap // 2 + big.size + 2), shot, fill=(120, 120, 136), font=small, anchor="mt")
    # libimagequant reads RGBA only.
    im.convert("RGBA").quantize(256, method=Image.Quantize.LIBIMAGEQUANT).save(out, optimize=True)
    print("%s: %d scenes, %dx%d, %.0f KB" % (out, len(shots), im.width, im.height, os.path.getsize(out) / 1e3))


def animation(out, width, fps, first, last, frames_dir):
    width, fps, first, last = int(width), int(fps), int(first), int(last)
    if 60 % fps:
        sys.exit("pictures.py: FPS must divide 60 (the program writes 60 frames a second of play)")
    step = 60 // fps
    frames = []
    for n in range(first, last + 1, step):
        path = os.path.join(frames_dir, "frame-%05d.png" % n)
        if not os.path.exists(path):
            sys.exit("pictures.py: %s is missing (was the run recorded for long enough?)" % path)
        with Image.open(path) as f:
            frames.append(f.convert("RGB").resize((width, width * f.height // f.width), Image.LANCZOS))
    frames[0].save(out, save_all=True, append_images=frames[1:], duration=1000 // fps, loop=0, quality=75,
                   method=6, minimize_size=True)
    print("%s: %d frames at %d a second, %dx%d, %.0f KB" %
          (out, len(frames), fps, frames[0].width, frames[0].height, os.path.getsize(out) / 1e3))


if __name__ == "__main__":
    if len(sys.argv) >= 6 and sys.argv[1] == "sheet":
        sheet(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
    elif len(sys.argv) == 8 and sys.argv[1] == "animation":
        animation(*sys.argv[2:])
    else:
        sys.exit(__doc__)
