# shellcheck shell=sh
# Sourced by the end-to-end tests: checks the tools, starts a private Xvfb
# (stopped on exit) and offers start_game, stop_game and shot.
# Needs BIN (the program) and ART (a folder for logs and pictures).
# Exits 77 (skipped) only when no X server can be started here.
for tool in Xvfb xdotool xwininfo xprop import convert; do
  if ! command -v $tool >/dev/null 2>&1; then echo "SKIP: $tool is not installed"; exit 77; fi
done

# Xvfb picks a free display itself and tells its number. It keeps going
# when its last client leaves (-noreset): by default it starts afresh then,
# dropping a connection it has just taken, and a window search that ends
# while the program is still connecting would leave the program without its
# X server.
rm -f "$ART/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp -noreset 5>"$ART/display" 2>"$ART/xvfb.log" &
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

# How long the program may take to show something asked for: many seconds
# on a machine busy with other builds, or in the sanitized build.
WAIT_SECONDS=${WAIT_SECONDS:-90}

# show_windows: for a failure, what the X server has: every window with its
# map state and the process it says it belongs to, what the last window
# search said and the X server's own log.
show_windows() {
  if kill -0 "$XPID" 2>/dev/null; then state="running"; else state="ended"; fi
  echo "--- the X server on $DISPLAY ($state; the program is process ${GPID:-none}):"
  xwininfo -root -tree 2>&1
  for w in $(xwininfo -root -tree 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
    echo "$w: $(xwininfo -id "$w" 2>&1 | sed -n 's/^ *Map State: //p'); $(xprop -id "$w" WM_NAME _NET_WM_PID WM_STATE 2>&1 | tr '\n' ' ')"
  done
  echo "--- the last window search said:"
  cat "$ART/search.log" 2>/dev/null
  echo "--- the X server's log:"
  cat "$ART/xvfb.log"
}

# start_game ARGS...: the program in its window; sets GPID, WID, X, Y, WIDTH, HEIGHT.
# (--stats: a line for each second of play, which played waits for.)
start_game() {
  "$BIN" --shots "$ART" --stats "$@" >"$ART/pebblewick.log" 2>&1 &
  GPID=$!
  # Its own window, by its process and its title, once it has drawn its
  # first frame (the window is then the one it keeps: starting the drawing
  # may make and destroy another first), asked again until the X server has
  # it mapped (without a window manager that is at once). A failure says
  # which of these never came and shows the X server's windows.
  WID=""
  deadline=$(($(date +%s) + WAIT_SECONDS))
  while :; do
    MAPPED=""
    if grep -qF '{"first_frame_ms"' "$ART/pebblewick.log"; then
      WID=$(xdotool search --all --pid "$GPID" --name '^Pebblewick$' 2>"$ART/search.log" | head -1)
      [ -n "$WID" ] && MAPPED=$(xwininfo -id "$WID" 2>>"$ART/search.log" | sed -n 's/^ *Map State: //p')
      [ "$MAPPED" = IsViewable ] && break
    fi
    kill -0 "$GPID" 2>/dev/null || { echo "FAIL: the game ended before its window showed"; cat "$ART/pebblewick.log"; exit 1; }
    if [ "$(date +%s)" -ge $deadline ]; then
      if [ -n "$WID" ]; then
        echo "FAIL: the program's window $WID is not shown within $WAIT_SECONDS s (its map state: ${MAPPED:-none})"
      elif grep -qF '{"first_frame_ms"' "$ART/pebblewick.log"; then
        echo "FAIL: no window titled Pebblewick of process $GPID within $WAIT_SECONDS s"
      else
        echo "FAIL: the program drew no first frame within $WAIT_SECONDS s"
      fi
      cat "$ART/pebblewick.log"
      show_windows
      exit 1
    fi
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  echo "window $WID at $X,$Y size ${WIDTH}x$HEIGHT"
}

# wait_log TEXT WHAT: waits until the program has logged a line containing
# TEXT; fails, naming WHAT and showing the log, if the program ends first or
# the line has not come within WAIT_SECONDS.
wait_log() {
  deadline=$(($(date +%s) + WAIT_SECONDS))
  until grep -qF -- "$1" "$ART/pebblewick.log"; do
    if ! kill -0 "$GPID" 2>/dev/null; then
      echo "FAIL: the game ended before $2 (no \"$1\" in $ART/pebblewick.log):"; cat "$ART/pebblewick.log"; exit 1
    fi
    if [ "$(date +%s)" -ge $deadline ]; then
      echo "FAIL: $2 did not come within $WAIT_SECONDS s (no \"$1\" in $ART/pebblewick.log):"
      cat "$ART/pebblewick.log"; exit 1
    fi
    sleep 0.1
  done
}

# on_screen SCENE: waits until SCENE is on screen, its fade in over (the
# program logs it after drawing the scene's first whole frame).
on_screen() { wait_log "I sdl: $1 is on screen after" "the scene $1"; }

# played SECONDS: waits until the program has played SECONDS whole seconds,
# its --stats line for that second (on a busy machine its clock runs behind
# the wall's).
played() { wait_log "{\"t\":$1." "$1 s of play"; }

# stop_game: ends the program, which must close cleanly (in the sanitized
# build a report at exit, a leak too, makes its exit code non-zero).
stop_game() {
  kill "$GPID" 2>/dev/null
  wait "$GPID"
  rc=$?
  GPID=""
  if [ $rc -ne 0 ]; then echo "FAIL: the program ended with exit code $rc"; cat "$ART/pebblewick.log"; exit 1; fi
}

# F12 makes the program write its frame; wait until it says it is written
# (a busy machine may take a while to get to the key).
shot() {
  xdotool key --window "$WID" F12
  wait_log "I screenshot: frame written to $ART/pebblewick-00$1.png" "the screenshot pebblewick-00$1.png (F12)"
}
