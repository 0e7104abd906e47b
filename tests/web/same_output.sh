#!/bin/sh
# The headless player and the autoplayer built for the browser (run under
# node) print the same bytes as the native ones, for the same seed and script.
# usage: same_output.sh NATIVE_BUILD_DIR WASM_BUILD_DIR
set -e
native=$1
wasm=$2
here=$(cd "$(dirname "$0")" && pwd)
script=$here/../headless/play_a_while.txt
a=$(mktemp)
b=$(mktemp)
trap 'rm -f "$a" "$b"' EXIT
failed=0
same() {
  tool=$1
  shift
  "$native/$tool" "$@" >"$a" 2>/dev/null || echo "exit $?" >>"$a"
  node --no-experimental-fetch "$wasm/$tool.js" "$@" >"$b" 2>/dev/null || echo "exit $?" >>"$b"
  if [ "$(wc -l <"$a")" -lt 5 ]; then
    echo "FAIL $tool $*: too little output"
    failed=1
  elif cmp -s "$a" "$b"; then
    echo "same  $tool $* ($(wc -l <"$a") lines)"
  else
    echo "FAIL $tool $*: the browser build prints something else"
    diff "$a" "$b" | head -n 6
    failed=1
  fi
}
# Every activity category, a few seeds, with and without wrong moves.
same pw_headless_player --seed 1 --script "$script" --dump-scene
same pw_headless_player --seed 42 --script "$script"
same pw_headless_player --seed 5 --scene Level_2_7 --script "$script" --set MUSIC=0 --dump-scene
same pw_autoplay --scene Level_1_1 --seed 3
same pw_autoplay --scene Level_2_3 --seed 7 --mistakes 0.3
same pw_autoplay --scene Level_2_9 --seed 11 --mistakes 0.5
same pw_autoplay --scene Level_3_1 --seed 2
same pw_autoplay --scene Level_4_2 --seed 9 --mistakes 0.3
# A damaged file, each alone in a copy of the assets: the same lines say
# what is wrong, and the game goes on the same way.
damaged=$(mktemp -d)
assets=$here/../../assets
# damage NAME HOW: the assets linked into $damaged/NAME, with NAME made by HOW
# from the real file ("half": its first half, "nan": its numbers not numbers,
# "empty", "garbage").
damage() {
  folder=$damaged/$1.$2
  mkdir -p "$folder"
  while read -r entry; do
    name=$(basename "$entry")
    [ "$1" = MANIFEST ] || echo "$name" >>"$folder/MANIFEST"
    [ "$name" = "$1" ] || ln -s "$assets/$entry" "$folder/$name"
    [ "$name" = "$1" ] && real=$assets/$entry
  done <"$assets/MANIFEST"
  [ "$1" = MANIFEST ] && real=$assets/MANIFEST
  case $2 in
  half) head -c $(($(wc -c <"$real") / 2)) "$real" >"$folder/$1" ;;
  nan) sed 's#<real>[^<]*</real>#<real>nan</real>#g' "$real" >"$folder/$1" ;;
  empty) : >"$folder/$1" ;;
  garbage) head -c 4096 "$assets/images/Main_BG.png" >"$folder/$1" ;;
  esac
  echo "$folder"
}
# with FOLDER COMMAND...: the command with its assets read from FOLDER.
with() {
  PEBBLEWICK_ASSETS=$1
  export PEBBLEWICK_ASSETS
  echo "      (the assets with $(basename "$1"))"
  shift
  "$@"
  unset PEBBLEWICK_ASSETS
}
taps=$(mktemp)
trap 'rm -f "$a" "$b" "$taps"; rm -rf "$damaged"' EXIT
printf 'wait 1.5\ntap design 203 208\nwait 0.5\ntap design 284 208\nwait 3\n' >"$taps"
with "$(damage gamedata.plist half)" same pw_headless_player --seed 1 --script "$script"
with "$(damage Database_1.plist half)" same pw_headless_player --seed 2 --script "$script"
with "$(damage Posi_Part.plist nan)" same pw_headless_player --scene Level_2_1 --script "$taps"
with "$(damage Touch_Part.plist garbage)" same pw_autoplay --scene Level_3_2 --seed 4
with "$(damage ARLRDBD.ttf half)" same pw_headless_player --scene Level_2_1 --script "$taps"
with "$(damage Tap_2.mp3 garbage)" same pw_autoplay --scene Level_3_2 --seed 4
with "$(damage MANIFEST empty)" same pw_autoplay --scene Level_4_1 --seed 9
with "$(damage MANIFEST garbage)" same pw_headless_player --seed 1 --script "$script"
# The option parser reads the same in both.
same pw_headless_player --help
same pw_autoplay --help
exit $failed
