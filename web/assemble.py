#!/usr/bin/python3
"""Puts the browser version together in one folder for any static file server:
the page, the program emscripten made (pebblewick.js, .wasm), the assets in
packs (web/packs.py: what the home scene draws first, then one per menu item,
with packs.json saying what is where), the game's icon (tools/assets/icon.py,
the Android launcher's too), the web app manifest and a service worker that
keeps every file of this version for offline play.

usage: assemble.py PROGRAM_DIR REPO_DIR OUT_DIR TOOLS_DIR
  (TOOLS_DIR: the headless player and the autoplayer, built for node or
  native, that play the game to find what each pack must hold)
"""
import hashlib
import json
import os
import shutil
import sys

PROGRAM_FILES = ["pebblewick.js", "pebblewick.wasm"]
PAGE_FILES = ["index.html", "manifest.webmanifest"]
ICON_SIZES = [192, 512]
# The page's script goes inside the page: one request fewer, and the page
# keeps its own text for offline play without fetching itself again.
PAGE_SCRIPT = "page.js"
PAGE_SCRIPT_TAG = '<script src="page.js"></script>'


def inline_script(page, script):
    """The page with its script written inside it."""
    with open(page) as f:
        html = f.read()
    with open(script) as f:
        code = f.read()
    if html.count(PAGE_SCRIPT_TAG) != 1:
        sys.exit(f"assemble.py: {page} must load {PAGE_SCRIPT} once, as {PAGE_SCRIPT_TAG}")
    # Either would end the script early (or hide its end) inside the page.
    for bad in ["</script", "<!--"]:
        if bad in code.lower():
            sys.exit(f"assemble.py: {script} holds {bad!r}: it cannot go inside the page")
    with open(page, "w") as f:
        f.write(html.replace(PAGE_SCRIPT_TAG, "<script>\n" + code.rstrip("\n") + "\n</script>"))


def write_index(out, page, index):
    """packs.json, and the same text inside the page (no round trip for it)."""
    text = json.dumps(index, separators=(",", ":"))
    with open(os.path.join(out, "packs.json"), "w") as f:
        f.write(text)
    with open(page) as f:
        html = f.read()
    # The page asks for the home scene's pack from its head, before its script has come.
    home = [p["file"] for p in index["packs"] if p["name"] == "home"]
    html = html.replace("@HOME_PACK@", home[0]) if home else html.replace('"@HOME_PACK@", ', "")
    start = html.index('<script id="packs" type="application/json">') + len('<script id="packs" type="application/json">')
    end = html.index("</script>", start)
    with open(page, "w") as f:
        f.write(html[:start] + text.replace("</", "<\\/") + html[end:])


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, repo, out, tools = sys.argv[1:]
    shell = os.path.join(repo, "web")
    os.makedirs(out, exist_ok=True)
    # Left by builds that put every asset in one file, or that served the
    # page's script beside the page.
    for stale in ["pebblewick.data", "pebblewick.data.br", "pebblewick.data.gz", "page.js", "page.js.br", "page.js.gz"]:
        if os.path.exists(os.path.join(out, stale)):
            os.remove(os.path.join(out, stale))
    for name in PROGRAM_FILES:
        src = os.path.join(program, name)
        if not os.path.isfile(src):
            sys.exit(f"assemble.py: {src} is missing: build the browser program first")
        shutil.copyfile(src, os.path.join(out, name))
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(shell, name), os.path.join(out, name))
    page = os.path.join(out, "index.html")
    inline_script(page, os.path.join(shell, PAGE_SCRIPT))
    # Square to the edges: the phone cuts its own shape out of a maskable icon.
    sys.path.insert(0, os.path.join(repo, "tools", "assets"))
    import icon
    icons = []
    for size, picture in icon.icons(ICON_SIZES, rounded=False).items():
        name = f"icon-{size}.png"
        picture.save(os.path.join(out, name), optimize=True)
        icons.append(name)

    sys.path.insert(0, shell)
    import packs
    index = packs.build(tools, os.path.join(repo, "assets"), out)
    # The program's own size, for the page's bar (a server may send it compressed).
    index["program"] = {name: os.path.getsize(os.path.join(out, name)) for name in PROGRAM_FILES}
    pack_files = [p["file"] for p in index["packs"]]
    # The version is made of every file the worker keeps, the page among
    # them, and the page carries the index: the index's own copy in the page
    # gets the version afterwards, in packs.json and the page alike.
    write_index(out, page, index)

    # The service worker names this version after the game's version (the
    # build writes it beside the program) and every file it keeps, so a new
    # build replaces the old one as a whole.
    version_file = os.path.join(program, "pebblewick.version")
    if not os.path.isfile(version_file):
        sys.exit(f"assemble.py: {version_file} is missing: configure and build the browser program first")
    with open(version_file) as f:
        game_version = f.read().strip()
    files = PAGE_FILES + icons + PROGRAM_FILES + ["packs.json"] + pack_files
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    version = game_version + "-" + digest.hexdigest()[:16]
    with open(os.path.join(shell, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(out, "sw.js"), "w") as f:
        f.write(worker)
    # The page learns the version with the index: it keeps what it fetched
    # in that version's offline copy only.
    index["version"] = version
    write_index(out, page, index)
    with open(os.path.join(out, "version.txt"), "w") as f:
        f.write(version + "\n")
    sizes = ", ".join(f"{p['name']} {p['size'] / 1e6:.2f}" for p in index["packs"][:3])
    print(f"web: {out} (version {version}; {len(index['packs'])} packs, MB: {sizes}, ...)")


if __name__ == "__main__":
    main()
