#!/usr/bin/python3
"""Makes the app's launcher icon in every Android density from the game's own
pictures (tools/assets/icon.py: the same icon as the browser's), in a rounded
square.

Usage: make_icons.py          writes android/app/src/main/res/mipmap-*/ic_launcher.png
       make_icons.py --check  exits non-zero when a density's icon is missing or not
                              a square picture of its size

tools/assets/build runs it after the pictures, so the icon follows them.
"""
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tools", "assets"))
import icon  # noqa: E402  (the game's icon, shared with the browser version)

RES = os.path.join(REPO, "android", "app", "src", "main", "res")

# Launcher icon sizes in pixels per density (48 dp).
DENSITIES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}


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
    pictures = icon.icons(DENSITIES.values(), rounded=True)
    for density, px in DENSITIES.items():
        path = icon_path(density)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        pictures[px].save(path, "PNG", optimize=True)
        print("icon: %s" % os.path.relpath(path, REPO))
    return 0


if __name__ == "__main__":
    sys.exit(main())
