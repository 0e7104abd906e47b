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

for tool in Xvfb xdotool import convert; do
  if ! command -v $tool >/dev/null 2>&1; then echo "SKIP: $tool is not installed"; exit 77; fi
done

# A free display number.
N=77
while [ -e /tmp/.X$N-lock ] || [ -e /tmp/.X11-unix/X$N ]; do N=$((N + 1)); done
Xvfb :$N -screen 0 1280x800x24 -nolisten tcp >"$ART/xvfb.log" 2>&1 &
XPID=$!
GPID=""
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
  kill "$XPID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
i=0
while [ ! -e /tmp/.X11-unix/X$N ]; do
  i=$((i + 1))
  if [ $i -gt 50 ] || ! kill -0 $XPID 2>/dev/null; then echo "SKIP: Xvfb could not start"; cat "$ART/xvfb.log"; exit 77; fi
  sleep 0.1
done
export DISPLAY=:$N
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

"$BIN" --seed 1 --window 1136x640 --shots "$ART" >"$ART/pebblewick.log" 2>&1 &
GPID=$!
WID=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pebblewick$' | head -1)
if [ -z "$WID" ]; then echo "FAIL: no window titled Pebblewick"; cat "$ART/pebblewick.log"; exit 1; fi
eval "$(xdotool getwindowgeometry --shell "$WID")"
echo "window $WID at $X,$Y size ${WIDTH}x$HEIGHT"

# F12 makes the program write its frame; wait until the file is there
# (a busy machine may take a while to get to the key).
shot() {
  xdotool key --window "$WID" F12
  n=0
  while [ ! -s "$ART/pebblewick-00$1.png" ]; do
    n=$((n + 1))
    if [ $n -gt 150 ]; then echo "FAIL: F12 did not write pebblewick-00$1.png"; cat "$ART/pebblewick.log"; exit 1; fi
    sleep 0.1
  done
  sleep 0.2
}

# Let the home scene settle (its title flies in over 1.5 s).
sleep 3
shot 1
import -window root "$ART/home_root.png"

# The first category button stands at (362, 280) of the 1024 x 768 reference frame.
CX=$((362 * WIDTH / 1024))
CY=$((HEIGHT - 280 * HEIGHT / 768))
echo "click at $CX,$CY"
xdotool mousemove --window "$WID" $CX $CY click 1
# A 0.5 s fade, then the menu's items grow in.
sleep 3
shot 2
import -window root "$ART/menu_root.png"
# The window is resizable, and a 4:3 window shows the whole design squeezed.
xdotool windowsize "$WID" 800 600
sleep 1.5
shot 3
kill "$GPID" 2>/dev/null
wait "$GPID" 2>/dev/null
GPID=""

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
