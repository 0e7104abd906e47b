#!/usr/bin/python3
"""Stores every PNG under assets/ as small as lossless recompression makes it:
zopflipng and optipng each try, and the smallest result replaces the file
only if it decodes to exactly the same pixels (size, and every pixel's
red, green, blue and alpha) as the file did. A tool that changed a pixel
fails the stage, naming the file; the file is left as it was.

usage: recompress.py [FILE.png ...]   (no files: every PNG under assets/)
A file is only ever replaced by a smaller one; running it again changes nothing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
TOOLS = {
    "zopflipng": lambda src, out: ["zopflipng", "-y", "-q", src, out],
    "optipng": lambda src, out: ["optipng", "-quiet", "-o7", "-strip", "all", "-out", out, src],
}


def pixels(path):
    """What a picture shows: its size and its pixels as RGBA bytes."""
    with Image.open(path) as im:
        im.load()
        return im.size, im.convert("RGBA").tobytes()


def smallest(path, shown, size, tmp):
    """The smallest of the tools' results that is smaller than `size` and
    shows the same pixels, or None; an error when a tool fails or changes
    a pixel."""
    best, best_size = None, size
    for tool, command in TOOLS.items():
        out = os.path.join(tmp, tool + ".png")
        done = subprocess.run(command(path, out), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0 or not os.path.exists(out):
            raise RuntimeError(f"{tool} failed: {done.stderr.strip()}")
        if os.path.getsize(out) >= best_size:
            continue
        if pixels(out) != shown:
            raise RuntimeError(f"{tool} changed its pixels")
        best, best_size = os.path.join(tmp, "best.png"), os.path.getsize(out)
        shutil.move(out, best)
    return best


def recompress(path):
    """Returns (name, bytes before, bytes after, error or None)."""
    before = os.path.getsize(path)
    name = os.path.relpath(path, ASSETS)
    shown = pixels(path)
    current = path
    with tempfile.TemporaryDirectory() as tmp:
        # One tool's result can give the other a little more; a few rounds
        # reach the point where neither does, so a second run changes nothing.
        for round in range(4):
            work = os.path.join(tmp, str(round))
            os.mkdir(work)
            try:
                better = smallest(current, shown, os.path.getsize(current), work)
            except RuntimeError as e:
                return name, before, before, str(e)
            if not better:
                break
            current = better
        if current != path:
            shutil.copyfile(current, path)
    return name, before, os.path.getsize(path), None


def main():
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        sys.exit("recompress.py: missing " + ", ".join(missing) + " (apt-get install zopfli optipng)")
    files = sys.argv[1:] or sorted(
        os.path.join(root, f) for root, _, names in os.walk(ASSETS) for f in names if f.endswith(".png"))
    # Each file is the tools' work, in processes of their own.
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        results = list(pool.map(recompress, files))
    errors = [f"{name}: {error}" for name, _, _, error in results if error]
    before = sum(r[1] for r in results)
    after = sum(r[2] for r in results)
    print("recompress: %d pictures %d -> %d bytes (%.1f %% smaller)" %
          (len(results), before, after, 100.0 * (before - after) / max(before, 1)))
    if errors:
        sys.exit("recompress.py: left as they were:\n  " + "\n  ".join(errors))


if __name__ == "__main__":
    main()
