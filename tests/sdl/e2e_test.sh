#!/bin/sh
# The real program on a real X server: the child taps the first category
# button of the home scene and the category menu must come up.
# usage: e2e_test.sh PEBBLEWICK ARTIFACT_DIR
# Exits 77 (skipped) only when no X server can be started here.
set -u
BIN=$1
ART=${2:-build/artifacts}/e2e
HERE=$(cd "$(dirname "$0")" && pwd)
ASSETS=$(cd "$HERE/../../assets" && pwd)
mkdir -p "$ART"
rm -f "$ART"/*.png

# shellcheck source=tests/sdl/xvfb_session.sh
. "$HERE/xvfb_session.sh"
start_game --seed 1 --window 1136x640

# Let the home scene settle (its title flies in over 1.5 s of play).
on_screen HelloWorld
played 2
shot 1
import -window root "$ART/home_root.png"

# The first category button stands at (362, 280) of the 1024 x 768 reference frame.
CX=$((362 * WIDTH / 1024))
CY=$((HEIGHT - 280 * HEIGHT / 768))
echo "click at $CX,$CY"
xdotool mousemove --window "$WID" $CX $CY click 1
# A 0.5 s fade, then the menu is on screen.
on_screen Level_1
shot 2
import -window root "$ART/menu_root.png"
# The window is resizable, and a 4:3 window shows the whole design squeezed.
# (--sync: the X server has the new size before F12 goes, and the program
# reads the window's new size with the key.)
xdotool windowsize --sync "$WID" 800 600
shot 3
stop_game

HOME_SHOT="$ART/pebblewick-001.png"
MENU_SHOT="$ART/pebblewick-002.png"
for f in "$HOME_SHOT" "$MENU_SHOT"; do
  if [ ! -s "$f" ]; then echo "FAIL: $f was not written"; cat "$ART/pebblewick.log"; exit 1; fi
done
cp "$HOME_SHOT" "$ART/home.png"
cp "$MENU_SHOT" "$ART/menu.png"
convert "$ASSETS/images/Select_BG.png" -resize "${WIDTH}x${HEIGHT}!" "$ART/select_bg_fitted.png"
convert "$ASSETS/images/Main_BG.png" -resize "${WIDTH}x${HEIGHT}!" "$ART/main_bg_fitted.png"
# The root window's view of the program's window, as the X server shows it.
convert "$ART/menu_root.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$ART/menu_root_window.png"

cp "$ART/pebblewick-003.png" "$ART/menu_4x3.png"
convert "$ASSETS/images/Select_BG.png" -resize "800x600!" "$ART/select_bg_4x3.png"
/usr/bin/python3 "$HERE/compare_shots.py" --squeezed "$ART/menu_4x3.png" "$ART/select_bg_4x3.png" || exit 1
/usr/bin/python3 "$HERE/compare_shots.py" "$ART/home.png" "$ART/menu.png" "$ART/select_bg_fitted.png" \
  "$ART/main_bg_fitted.png" "$ART/menu_root_window.png"
