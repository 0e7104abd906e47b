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
# The option parser reads the same in both.
same pw_headless_player --help
same pw_autoplay --help
exit $failed
