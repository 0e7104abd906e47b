#!/bin/sh
# A bad script line or an unknown scene gives one clear error and a non-zero exit.
player=$1
check() {
  expect=$1
  shift
  out=$("$@" 2>&1 >/dev/null)
  code=$?
  if [ $code -eq 0 ]; then echo "exit 0 for: $*"; exit 1; fi
  echo "$out" | grep -q "$expect" || { echo "expected \"$expect\", got: $out"; exit 1; }
}
check "line 2: unknown command \"jump\"" sh -c "printf 'wait 1\njump 3 4\n' | '$player'"
check "line 1: tap: expects a point" sh -c "printf 'tap 3\n' | '$player'"
check "line 1: drag: drag expects a whole number of steps" sh -c "printf 'drag 1 2 3 4 x\n' | '$player'"
check "line 3: wait: wait expects a number of seconds" sh -c "printf '# c\n\nwait soon\n' | '$player'"
check "unknown scene \"Level_9_9\"" sh -c "printf '' | '$player' --scene Level_9_9"
echo "bad input rejected clearly"
