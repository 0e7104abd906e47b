#!/usr/bin/python3
"""Puts the browser version together in one folder for any static file server:
the page, the program emscripten made (pebblewick.js, .wasm, .data), icons
cut from the game's title picture, the web app manifest and a service worker
that keeps every file of this version for offline play.

usage: assemble.py PROGRAM_DIR REPO_DIR OUT_DIR
"""
import hashlib
import json
import os
import shutil
import sys

from PIL import Image

PROGRAM_FILES = ["pebblewick.js", "pebblewick.wasm", "pebblewick.data"]
PAGE_FILES = ["index.html", "page.js", "manifest.webmanifest"]
ICON_SIZES = [192, 512]
# The home screen's green, behind the icon and the page while it loads.
BACKGROUND = (153, 214, 197, 255)


def make_icon(title_png, size, path):
    """The title's first letter, centred on the home screen's green."""
    title = Image.open(title_png).convert("RGBA")
    letter = title.crop((0, 50, 88, 195))
    box = letter.getbbox()
    if box:
        letter = letter.crop(box)
    scale = size * 0.62 / max(letter.size)
    letter = letter.resize((max(1, round(letter.width * scale)), max(1, round(letter.height * scale))),
                           Image.LANCZOS)
    icon = Image.new("RGBA", (size, size), BACKGROUND)
    icon.alpha_composite(letter, ((size - letter.width) // 2, (size - letter.height) // 2))
    icon.save(path, optimize=True)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, repo, out = sys.argv[1:]
    shell = os.path.join(repo, "web")
    os.makedirs(out, exist_ok=True)
    for name in PROGRAM_FILES:
        src = os.path.join(program, name)
        if not os.path.isfile(src):
            sys.exit(f"assemble.py: {src} is missing: build the browser program first")
        shutil.copyfile(src, os.path.join(out, name))
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(shell, name), os.path.join(out, name))
    icons = []
    for size in ICON_SIZES:
        name = f"icon-{size}.png"
        make_icon(os.path.join(repo, "assets", "images", "Main_Title.png"), size, os.path.join(out, name))
        icons.append(name)

    # The service worker names this version after every file it keeps, so a
    # new build replaces the old one as a whole.
    files = PAGE_FILES + icons + PROGRAM_FILES
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    version = digest.hexdigest()[:16]
    with open(os.path.join(shell, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)
    with open(os.path.join(out, "version.txt"), "w") as f:
        f.write(version + "\n")
    print(f"web: {out} (version {version})")


if __name__ == "__main__":
    main()
