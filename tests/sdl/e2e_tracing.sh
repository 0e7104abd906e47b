#!/bin/sh
# The real program on a real X server: in the letter tracing scene the child
# drags from the start of the first stroke of "A" to its end, and the stroke
# must come out in the pencil's colour (the brush erases the cover of an
# off-screen canvas to show the colour under it).
# usage: e2e_tracing.sh PEBBLEWICK ARTIFACT_DIR
set -u
BIN=$1
ART=${2:-build/artifacts}/e2e_tracing
HERE=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$ART"
rm -f "$ART"/*.png

# shellcheck source=tests/sdl/xvfb_session.sh
. "$HERE/xvfb_session.sh"
# Letter A, the first (orange) pencil.
start_game --seed 1 --window 1136x640 --scene Level_3_1 --set whichChar=0 --set whichColor=0
# The pencils slide in and the letter is said (within 0.6 s of play).
on_screen Level_3_1
played 1
shot 1

# The first stroke of A runs from (415, 490) down to (253, 130) in the
# design space, which this window shows pixel for pixel (y flipped).
FX=415 FY=$((640 - 490)) TX=253 TY=$((640 - 130))
xdotool mousemove --window "$WID" $FX $FY mousedown 1
i=1
while [ $i -le 40 ]; do
  xdotool mousemove --window "$WID" $((FX + (TX - FX) * i / 40)) $((FY + (TY - FY) * i / 40))
  sleep 0.03
  i=$((i + 1))
done
xdotool mouseup 1
# The game has read the finger up to the end of the stroke (it logs the
# touch ending there) before F12 is sent.
wait_log "Level_3_1::onTouchEnded Vec2($TX, 130)" "the lift of the finger at the end of the stroke"
shot 2
stop_game

cp "$ART/pebblewick-001.png" "$ART/before.png"
cp "$ART/pebblewick-002.png" "$ART/traced.png"
# Points along the middle of the stroke, in window pixels (clear of the
# cross bar, whose cover is put on when the first stroke is done).
POINTS=""
for k in 2 4 6 7 11 12; do
  POINTS="$POINTS $((415 - 1157 * k / 100)),$((640 - (490 - 2571 * k / 100)))"
done
# shellcheck disable=SC2086 # one argument per point
/usr/bin/python3 "$HERE/compare_shots.py" --traced "$ART/before.png" "$ART/traced.png" $POINTS
