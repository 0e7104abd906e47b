#!/bin/sh
# The house's floors: every #include "..." of a source or header under ROOT
# names a file on its own floor or a lower one, so no dependency runs back
# up. Folders on one floor do not include each other. Exit 1, naming each
# file and include that breaks this.
# usage: floors.sh ROOT
#
# floor  folders
#   0    engine/            our 2D engine; knows nothing of the game
#   1    app/
#   2    frame/
#   3    activities/
#   4    platform/headless/ the headless runtime
#   5    autoplay/          the autoplayer and its players
#   6    platform/sdl/ platform/android/
#   7    tools/             the programs built on all of it
#   8    tests/ bench/ fuzz/ web/
cd "${1:?usage: floors.sh ROOT}" || exit 2
# floor_of PATH: sets floor and room (both empty outside the house's folders).
floor_of() {
  case $1 in
    engine/*) floor=0 room=engine ;;
    app/*) floor=1 room=app ;;
    frame/*) floor=2 room=frame ;;
    activities/*) floor=3 room=activities ;;
    platform/headless/*) floor=4 room=platform/headless ;;
    autoplay/*) floor=5 room=autoplay ;;
    platform/sdl/*) floor=6 room=platform/sdl ;;
    platform/android/*) floor=6 room=platform/android ;;
    tools/*) floor=7 room=tools ;;
    tests/* | bench/* | fuzz/* | web/*) floor=8 room=top ;;
    *) floor="" room="" ;;
  esac
}
bad=0
checked=0
files=$(find engine app frame activities platform autoplay tools tests bench fuzz web \
  -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
for f in $files; do
  floor_of "$f"
  from_floor=$floor from_room=$room
  # Include paths hold no spaces: one word each.
  # shellcheck disable=SC2013
  for inc in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$f"); do
    case $inc in */*) ;; *) continue ;; esac  # beside the file itself
    floor_of "$inc"
    [ -n "$floor" ] || continue  # not one of the house's folders
    to_floor=$floor to_room=$room
    checked=$((checked + 1))
    if [ "$to_floor" -gt "$from_floor" ]; then
      echo "floors: $f (floor $from_floor, $from_room) includes $inc (floor $to_floor, $to_room), a floor above it"
      bad=$((bad + 1))
    elif [ "$to_floor" -eq "$from_floor" ] && [ "$to_room" != "$from_room" ] && [ "$from_room" != top ]; then
      echo "floors: $f ($from_room) includes $inc ($to_room), a room beside it on floor $from_floor"
      bad=$((bad + 1))
    fi
  done
done
[ "$checked" -gt 100 ] || { echo "floors: only $checked includes found under $(pwd)"; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "floors: $checked includes between the house's folders, none up a floor"
