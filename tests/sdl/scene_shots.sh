#!/bin/sh
# One screenshot of every scene the game has, each started directly with a
# fixed seed and caught after a few seconds, written to ARTIFACT_DIR/scenes.
# A shot that is missing or one flat colour fails the test.
# usage: scene_shots.sh PEBBLEWICK ARTIFACT_DIR [SECONDS]
set -u
BIN=$1
ART=${2:-build/artifacts}/scenes
AFTER=${3:-3}
mkdir -p "$ART"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
SCENES=$("$BIN" --list-scenes)
if [ -z "$SCENES" ]; then echo "FAIL: the program lists no scenes"; exit 1; fi
fail=0
for s in $SCENES; do
  rm -f "$ART/$s.png"
  { "$BIN" --seed 1 --scene "$s" --screenshot "$ART/$s.png" "$AFTER" >"$ART/$s.log" 2>&1; echo $? >"$ART/$s.rc"; } &
done
wait
for s in $SCENES; do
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
# All of them on one contact sheet, for a quick look.
if command -v montage >/dev/null 2>&1; then
  FONT=$(cd "$(dirname "$0")/../../assets/fonts" 2>/dev/null && pwd)/ARLRDBD.ttf
  (cd "$ART" && montage -font "$FONT" -label '%t' $(for s in $SCENES; do [ -s "$s.png" ] && echo "$s.png"; done) \
    -tile 4x -geometry 400x225+4+4 -pointsize 14 "../scenes_contact_sheet.png" 2>/dev/null) &&
    echo "contact sheet: $(dirname "$ART")/scenes_contact_sheet.png"
fi
exit $fail
