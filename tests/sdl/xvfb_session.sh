# shellcheck shell=sh
# Sourced by the end-to-end tests: checks the tools, starts a private Xvfb
# (stopped on exit) and offers start_game, stop_game and shot.
# Needs BIN (the program) and ART (a folder for logs and pictures).
# Exits 77 (skipped) only when no X server can be started here.
for tool in Xvfb xdotool import convert; do
  if ! command -v $tool >/dev/null 2>&1; then echo "SKIP: $tool is not installed"; exit 77; fi
done

# Xvfb picks a free display itself and tells its number.
rm -f "$ART/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp 5>"$ART/display" 2>"$ART/xvfb.log" &
XPID=$!
GPID=""
cleanup() {
  [ -n "$GPID" ] && kill "$GPID" 2>/dev/null
  kill "$XPID" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
i=0
while [ ! -s "$ART/display" ]; do
  i=$((i + 1))
  if [ $i -gt 100 ] || ! kill -0 $XPID 2>/dev/null; then echo "SKIP: Xvfb could not start"; cat "$ART/xvfb.log"; exit 77; fi
  sleep 0.1
done
DISPLAY=":$(head -1 "$ART/display")"
export DISPLAY
unset SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy

# start_game ARGS...: the program in its window; sets GPID, WID, X, Y, WIDTH, HEIGHT.
start_game() {
  "$BIN" --shots "$ART" "$@" >"$ART/pebblewick.log" 2>&1 &
  GPID=$!
  # Asked again until it is there: starting the drawing may make and destroy
  # a helper window, and a search that meets a window going away fails. On a
  # machine busy with other builds (or in the sanitized build) the window can
  # take many seconds; a program that ended instead fails at once.
  WID=""
  n=0
  while [ -z "$WID" ] && [ $n -lt 600 ]; do
    WID=$(xdotool search --onlyvisible --name '^Pebblewick$' 2>/dev/null | head -1)
    if [ -z "$WID" ]; then
      kill -0 "$GPID" 2>/dev/null || { echo "FAIL: the game ended before its window showed"; cat "$ART/pebblewick.log"; exit 1; }
      sleep 0.1
    fi
    n=$((n + 1))
  done
  if [ -z "$WID" ]; then echo "FAIL: no window titled Pebblewick within 60 s"; cat "$ART/pebblewick.log"; exit 1; fi
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  echo "window $WID at $X,$Y size ${WIDTH}x$HEIGHT"
}

# stop_game: ends the program, which must close cleanly (in the sanitized
# build a report at exit, a leak too, makes its exit code non-zero).
stop_game() {
  kill "$GPID" 2>/dev/null
  wait "$GPID"
  rc=$?
  GPID=""
  if [ $rc -ne 0 ]; then echo "FAIL: the program ended with exit code $rc"; cat "$ART/pebblewick.log"; exit 1; fi
}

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

