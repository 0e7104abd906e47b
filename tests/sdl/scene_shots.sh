#!/bin/sh
# One screenshot of every scene the game has, each started directly with a
# fixed seed and caught after a few seconds, written to ARTIFACT_DIR/scenes
# (the category menu once for each category: Level_1-2.png is category 2's),
# their names in order in ARTIFACT_DIR/scenes/shots.
# A shot that is missing or one flat colour fails the test.
# tools/shots/make puts these shots in the README.
# usage: scene_shots.sh PEBBLEWICK ARTIFACT_DIR [SECONDS]
set -u
BIN=$1
ART=${2:-build/artifacts}/scenes
AFTER=${3:-3}
mkdir -p "$ART"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
SCENES=$("$BIN" --list-scenes)
if [ -z "$SCENES" ]; then echo "FAIL: the program lists no scenes"; exit 1; fi
SHOTS=""
for s in $SCENES; do
  if [ "$s" = Level_1 ]; then SHOTS="$SHOTS Level_1-1 Level_1-2 Level_1-3 Level_1-4"; else SHOTS="$SHOTS $s"; fi
done
for s in $SHOTS; do echo "$s"; done >"$ART/shots"
fail=0
for s in $SHOTS; do
  rm -f "$ART/$s.png"
  case $s in
    Level_1-*) set -- --scene Level_1 --set "STORE_LEVEL=${s#Level_1-}" ;;
    *) set -- --scene "$s" ;;
  esac
  { "$BIN" --seed 1 "$@" --screenshot "$ART/$s.png" "$AFTER" >"$ART/$s.log" 2>&1; echo $? >"$ART/$s.rc"; } &
done
wait
for s in $SHOTS; do
  if [ ! -s "$ART/$s.png" ]; then
    echo "FAIL: $s: no screenshot"; sed 's/^/    /' "$ART/$s.log"; fail=1; continue
  fi
  # A clean close too: in the sanitized build a report at exit, a leak too,
  # makes the exit code non-zero.
  if [ "$(cat "$ART/$s.rc")" != 0 ]; then
    echo "FAIL: $s: the program ended with exit code $(cat "$ART/$s.rc")"; sed 's/^/    /' "$ART/$s.log"; fail=1; continue
  fi
  spread=$(convert "$ART/$s.png" -colorspace gray -format "%[fx:standard_deviation]" info:)
  if awk "BEGIN{exit !($spread < 0.02)}"; then
    echo "FAIL: $s: the screenshot is one flat colour"; fail=1; continue
  fi
  missing=$(grep -c "^E assets:" "$ART/$s.log")
  echo "$s: $ART/$s.png (grey spread $spread, missing assets logged: $missing)"
  if [ "$missing" -gt 0 ]; then
    echo "FAIL: $s asked for assets that are not there:"; grep "^E assets:" "$ART/$s.log" | sed 's/^/    /'; fail=1
  fi
done
# All of them on one contact sheet, for a quick look (made the way the
# README's is made, so this also checks that its maker works).
TAKEN=$(for s in $SHOTS; do [ -s "$ART/$s.png" ] && echo "$ART/$s.png"; done)
if [ -n "$TAKEN" ]; then
  # shellcheck disable=SC2086
  "$(dirname "$0")/../../tools/shots/pictures.py" sheet "$(dirname "$ART")/scenes_contact_sheet.png" 400 4 $TAKEN || fail=1
fi
exit $fail
