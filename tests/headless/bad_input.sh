#!/bin/sh
# A bad script line, an out-of-range or non-finite number, a bad option, an
# unknown scene or one that cannot be built: one clear line on standard
# error, exit code 2.
player=$1
check() {
  expect=$1
  shift
  out=$("$@" 2>&1 >/dev/null)
  code=$?
  if [ $code -ne 2 ]; then echo "exit $code, not 2, for: $*"; exit 1; fi
  echo "$out" | grep -qF -- "$expect" || { echo "expected \"$expect\", got: $out"; exit 1; }
  lines=$(printf '%s\n' "$out" | grep -vc '^usage:')
  [ "$lines" -eq 1 ] || { echo "expected one line for: $*, got: $out"; exit 1; }
}
check "line 2: unknown command \"jump\"" sh -c "printf 'wait 1\njump 3 4\n' | '$player'"
check "line 1: tap: expects a point" sh -c "printf 'tap 3\n' | '$player'"
check "line 1: drag: drag expects a whole number of steps" sh -c "printf 'drag 1 2 3 4 x\n' | '$player'"
check "line 3: wait: wait expects a number of seconds" sh -c "printf '# c\n\nwait soon\n' | '$player'"
check "line 1: key: key expects a key code from 0 to 2147483647, not 66666666666" sh -c "printf 'key 66666666666\n' | '$player'"
check "line 1: key: key expects a key code, not \"6.5\" (not a whole number)" sh -c "printf 'key 6.5\n' | '$player'"
check "line 1: wait: wait expects a number of seconds from 0 to 3600, not 1e7" sh -c "printf 'wait 1e7\n' | '$player'"
check "line 1: wait: wait expects a number of seconds, not \"inf\" (not a finite number)" sh -c "printf 'wait inf\n' | '$player'"
check "line 2: tap: expects a point: X Y or design X Y, not \"nan\" (not a finite number)" sh -c "printf 'wait 1\ntap nan 3\n' | '$player'"
check "line 1: move: expects a point: X Y or design X Y from -1000000 to 1000000, not 1e300" sh -c "printf 'move design 1e300 4\n' | '$player'"
check "line 1: drag: drag expects a whole number of steps after its two points from 0 to 10000, not 10001" sh -c "printf 'drag 1 2 3 4 10001\n' | '$player'"
# Numbers are read as the options read them: no exponent in a whole number,
# no hexadecimal, no plus, no zero before another digit.
check "line 1: drag: drag expects a whole number of steps after its two points, not \"1e9\" (not a whole number)" sh -c "printf 'drag 1 2 3 4 1e9\n' | '$player'"
check "line 1: wait: wait expects a number of seconds, not \"0x10\"" sh -c "printf 'wait 0x10\n' | '$player'"
check "line 1: down: finger #02 is not one of #1 to #10" sh -c "printf 'down #02 3 4\n' | '$player'"
check "line 1: down: finger #+2 is not one of #1 to #10" sh -c "printf 'down #+2 3 4\n' | '$player'"
check "line 1: down: finger #0 is not one of #1 to #10" sh -c "printf 'down #0 3 4\n' | '$player'"
check "line 1: up: finger #x is not one of #1 to #10" sh -c "printf 'up #x 3 4\n' | '$player'"
check "headless: --seed: '-1' is out of range (0 to 18446744073709551615)" sh -c "'$player' --seed -1 </dev/null"
check "headless: --seed: '99999999999999999999999' is out of range (0 to 18446744073709551615)" \
  sh -c "'$player' --seed 99999999999999999999999 </dev/null"
check "headless: --scene: unknown scene \"Level_9_9\"" sh -c "printf '' | '$player' --scene Level_9_9"
check "headless: --set: MUSIC=2: '2' is out of range (0 to 1)" sh -c "'$player' --set MUSIC=2 </dev/null"
check "headless: --script: cannot read '/nonexistent/script'" sh -c "'$player' --script /nonexistent/script"
# A scene whose word list is missing is reported as one that cannot be built.
assets=$(mktemp -d)
trap 'rm -rf "$assets"' EXIT
root=$(cd "$(dirname "$0")/../.." && pwd)/assets
while read -r entry; do
  name=$(basename "$entry")
  echo "$name" >>"$assets/MANIFEST"
  [ "$name" = Database_1.plist ] || ln -s "$root/$entry" "$assets/$name"
done <"$root/MANIFEST"
check "Level_3_2 cannot be built: Database_1.plist: file not found" \
  sh -c "printf '' | PEBBLEWICK_ASSETS='$assets' '$player' --scene Level_3_2"
echo "bad input rejected clearly"
