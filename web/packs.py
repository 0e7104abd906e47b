#!/usr/bin/python3
"""Splits the game's asset files into the packs the browser version fetches.

What a scene needs is found by playing it: the headless player and the
autoplayer built for node (or the native ones) list every asset file the game
opened (--opened). The home scene and the four menus are opened and tapped;
each menu item's activity is played to its end with several seeds (and with
every value of the global it reads from the scene before, where it has one).
From that:

  home         the pictures, font and data the home scene and the menus draw:
               the first frame waits for these and the program alone
  home-sounds  their music and voices (and what a menu tap says): they start,
               on the same timeline, when they have arrived
  item-C-N     what only menu item N of category C opens
  shared       what two or more items open, and what no traced play opened
               (asked for by every item: it is never missing when needed)

Every file is in exactly one pack, so nothing is fetched twice. A pack is the
files one after another; packs.json says where each one lies in which pack,
with each pack's length and CRC-32, so a damaged or cut pack is refused.

usage: packs.py TOOLS_DIR ASSET_DIR OUT_DIR   (writes OUT_DIR/packs/, returns the index)
"""
import concurrent.futures
import hashlib
import json
import os
import re
import subprocess
import sys
import zlib

SEEDS = [(1, 0), (2, 0.5), (3, 0), (4, 0.3), (5, 0), (6, 0.5)]
# A scene that goes on from one choice to the next reads it from a global
# the menu does not write: each value is played (letter tracing's letter,
# letter bubbles' picture set).
VARIANTS = {
    "Level_3_1": [[("whichChar", str(k))] for k in range(26)],
    "Level_4_1": [[("CHANGE_41", "1")], [("CHANGE_41", "2")]],
}
SOUNDS = (".mp3",)


class Tools:
    """The headless player and the autoplayer: native programs or the
    node builds (NAME.js) in one folder."""

    def __init__(self, folder, assets):
        self.folder = folder
        self.env = dict(os.environ, PEBBLEWICK_ASSETS=assets)

    def command(self, tool):
        js = os.path.join(self.folder, tool + ".js")
        if os.path.isfile(js):
            return ["node", "--no-experimental-fetch", js]
        return [os.path.join(self.folder, tool)]

    def run(self, tool, args, script=None):
        p = subprocess.run(self.command(tool) + args + ["--opened"], input=script, capture_output=True, text=True,
                           env=self.env, timeout=600)
        records = []
        for line in p.stdout.splitlines():
            try:
                records.append(json.loads(line))
            except ValueError:
                continue
        if p.returncode != 0 and tool == "pw_headless_player":
            raise SystemExit(f"packs.py: {' '.join(args)} failed: {p.stderr.strip()}")
        return records


def opened(records):
    return {r["opened"] for r in records if "opened" in r}


def centre(node):
    x, y, w, h = node["box"]
    return x + w / 2, y + h / 2


def trace(tools):
    """(home files, {item: files}, {item: scene}) from playing the game."""
    play = lambda args, script: tools.run("pw_headless_player", args, script)  # noqa: E731
    home = opened(play([], "wait 2\n"))
    # The sound button, off and on again.
    dump = play(["--dump-scene"], "wait 2\n")
    for n in dump:
        if n.get("image", "").startswith("Sound_On"):
            x, y = centre(n)
            home |= opened(play([], f"wait 2\ntap design {x} {y}\nwait 0.5\ntap design {x} {y}\nwait 1\n"))
    taps = {}
    scenes = {}
    for category in range(1, 5):
        menu = ["--scene", "Level_1", "--set", f"STORE_LEVEL={category}"]
        nodes = play(menu + ["--dump-scene"], "wait 1.5\n")
        buttons = [n for n in nodes if n.get("class") == "Button"]
        home |= opened(play(menu, "wait 1.5\n"))
        item = 0
        for b in buttons:
            x, y = centre(b)
            records = play(menu, f"wait 1.5\ntap design {x} {y}\nwait 1.5\n")
            to = [r["to"] for r in records if r.get("kind") == "scene" and r.get("from") == "Level_1"]
            if to and to[0] == "HelloWorld":
                home |= opened(records)  # the home button
                continue
            if not to:
                continue
            item += 1
            key = f"item-{category}-{item}"
            scenes[key] = (to[0], category, item)
            taps[key] = opened(records)
    jobs = []
    for key, (scene, category, item) in scenes.items():
        for extra in VARIANTS.get(scene, [[]]):
            for seed, mistakes in SEEDS[: 2 if extra else len(SEEDS)]:
                args = ["--scene", scene, "--set", f"STORE_LEVEL={category}", "--set", f"STORE_L{category}={item}"]
                for name, value in extra:
                    args += ["--set", f"{name}={value}"]
                jobs.append((key, args + ["--seed", str(seed), "--mistakes", str(mistakes)]))
    items = {key: set() for key in scenes}
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        for key, records in zip([k for k, _ in jobs], pool.map(lambda j: tools.run("pw_autoplay", j[1]), jobs)):
            items[key] |= opened(records)
    # What a tap opens before its activity does (the item's name, the
    # menu's sparkle) belongs with the menu.
    for key, files in taps.items():
        home |= files - items[key]
    return home, items, scenes


def split(listed, home, items):
    """{pack: [path, ...]} with every listed file in exactly one pack."""
    by_name = {p.rsplit("/", 1)[-1]: p for p in listed}
    packs = {"home": [], "home-sounds": [], "shared": []}
    for key in items:
        packs[key] = []
    for name, path in sorted(by_name.items(), key=lambda kv: kv[1]):
        if name in home or name == "MANIFEST":
            packs["home-sounds" if name.endswith(SOUNDS) else "home"].append(path)
            continue
        owners = [k for k, files in items.items() if name in files]
        packs[owners[0] if len(owners) == 1 else "shared"].append(path)
    return packs


def write(packs, assets, out):
    """Writes each pack as OUT/packs/NAME.HASH.pack; returns the index."""
    folder = os.path.join(out, "packs")
    os.makedirs(folder, exist_ok=True)
    for old in os.listdir(folder):
        os.remove(os.path.join(folder, old))
    index = []
    for name, paths in packs.items():
        blob = bytearray()
        files = []
        for path in paths:
            with open(os.path.join(assets, path), "rb") as f:
                data = f.read()
            files.append([path, len(blob), len(data)])
            blob += data
        digest = hashlib.sha256(blob).hexdigest()[:12]
        file = f"packs/{name}.{digest}.pack"
        with open(os.path.join(out, file), "wb") as f:
            f.write(blob)
        index.append({"name": name, "file": file, "size": len(blob), "crc32": zlib.crc32(blob), "files": files})
    return index


def build(tools_dir, assets, out):
    with open(os.path.join(assets, "MANIFEST")) as f:
        listed = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    listed.append("MANIFEST")
    home, items, scenes = trace(Tools(tools_dir, assets))
    if not items:
        raise SystemExit("packs.py: no menu item opened an activity in the traced play")
    packs = {name: paths for name, paths in split(listed, home, items).items() if paths}
    index = write(packs, assets, out)
    order = sorted(items, key=lambda k: [int(n) for n in re.findall(r"\d+", k)])
    return {
        "packs": index,
        # What each menu item needs before its activity opens.
        "items": {k: [p for p in [k, "shared"] if p in packs] for k in order},
        # The order of the download in the background: what the menus
        # lead to first, in menu order.
        "order": [p for p in ["home", "home-sounds", "shared"] + order if p in packs],
        "scenes": {k: scenes[k][0] for k in order},
    }


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    index = build(*sys.argv[1:])
    for p in index["packs"]:
        print(f"{p['name']:12} {len(p['files']):4} files {p['size'] / 1e6:6.2f} MB")
