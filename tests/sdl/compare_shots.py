"""Checks the end-to-end screenshots: the menu differs from the home scene,
its background is the menu's picture, and the X server shows the same frame
the program wrote.

usage: compare_shots.py HOME.png MENU.png MENU_BACKGROUND.png HOME_BACKGROUND.png ROOT_CROP.png
       compare_shots.py --squeezed MENU_4x3.png MENU_BACKGROUND_4x3.png
       compare_shots.py --traced BEFORE.png AFTER.png X,Y...
(the backgrounds stretched to the window size)
"""
import subprocess
import sys


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True)
    w, h = (int(v) for v in size.stdout.split())
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return w, h, raw


def close_fraction(a, b, tol):
    if a[0] != b[0] or a[1] != b[1]:
        sys.exit(f"FAIL: sizes differ: {a[0]}x{a[1]} and {b[0]}x{b[1]}")
    pa, pb = a[2], b[2]
    n = a[0] * a[1]
    close = 0
    # Every 7th pixel is plenty and keeps this quick.
    for i in range(0, n, 7):
        j = 3 * i
        if abs(pa[j] - pb[j]) <= tol and abs(pa[j + 1] - pb[j + 1]) <= tol and abs(pa[j + 2] - pb[j + 2]) <= tol:
            close += 1
    return close / len(range(0, n, 7))


if sys.argv[1] == "--traced":
    # Along a traced stroke the pencil's orange shows after, not before.
    before, after = load(sys.argv[2]), load(sys.argv[3])

    def colour(img, x, y):
        j = 3 * (y * img[0] + x)
        return tuple(img[2][j : j + 3])

    def orange(c):
        r, g, b = c
        return r > 200 and r - b > 100 and g < r - 40

    failed = False
    for point in sys.argv[4:]:
        x, y = (int(v) for v in point.split(","))
        was, now = colour(before, x, y), colour(after, x, y)
        print(f"({x}, {y}): before {was}, after {now}")
        if orange(was) or not orange(now):
            failed = True
    if failed:
        sys.exit("FAIL: the traced stroke does not show the pencil's colour")
    sys.exit(0)

if sys.argv[1] == "--squeezed":
    # The same menu in a 4:3 window: the background picture stretched over all
    # of it, no black bars at the edges.
    shot, bg = load(sys.argv[2]), load(sys.argv[3])
    if (shot[0], shot[1]) != (800, 600):
        sys.exit(f"FAIL: the resized window's frame is {shot[0]}x{shot[1]}, not 800x600")
    like_bg = close_fraction(shot, bg, 16)
    w, h, px = shot
    edge = [(x, y) for y in range(h) for x in range(w) if x < 8 or y < 8 or x >= w - 8 or y >= h - 8]
    black = sum(1 for x, y in edge if max(px[3 * (y * w + x): 3 * (y * w + x) + 3]) < 24) / len(edge)
    print(f"4:3 window: {like_bg:.1%} like the stretched menu background, {black:.1%} of the edge black")
    if like_bg < 0.3 or black > 0.02:
        sys.exit("FAIL: the 4:3 window does not show the design stretched over all of it")
    sys.exit(0)

home, menu, menu_bg, home_bg, root = (load(p) for p in sys.argv[1:6])
same_home_menu = close_fraction(home, menu, 32)
menu_on_menu_bg = close_fraction(menu, menu_bg, 16)
menu_on_home_bg = close_fraction(menu, home_bg, 16)
home_on_menu_bg = close_fraction(home, menu_bg, 16)
home_on_home_bg = close_fraction(home, home_bg, 16)
root_same = close_fraction(menu, root, 24)
print(f"home and menu alike: {same_home_menu:.1%}")
print(f"menu shot: {menu_on_menu_bg:.1%} like the menu's background, {menu_on_home_bg:.1%} like the home's")
print(f"home shot: {home_on_menu_bg:.1%} like the menu's background, {home_on_home_bg:.1%} like the home's")
print(f"X server shows the program's frame: {root_same:.1%}")
failed = False
if same_home_menu > 0.6:
    print("FAIL: the picture after the tap is still the home scene")
    failed = True
if home_on_home_bg < home_on_menu_bg + 0.15:
    print("FAIL: the first picture is not the home scene")
    failed = True
if menu_on_menu_bg < menu_on_home_bg + 0.15:
    print("FAIL: the menu's background picture is not showing after the tap")
    failed = True
if root_same < 0.9:
    print("FAIL: the X server's picture differs from the program's own screenshot")
    failed = True
sys.exit(1 if failed else 0)
