#!/bin/sh
# A program's --help lists its options, one a line, with exit code 0, and
# --version says its name and version; a bad option and a bad value are
# refused in one line naming the program and the option, with exit code 2
# and nothing on standard output.
# usage: command_line.sh PROGRAM NAME VERSION
prog=$1
name=$2
version=$3
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
fail() {
  echo "FAIL $name: $*"
  echo "--- standard output:"; cat "$out"
  echo "--- standard error:"; cat "$err"
  exit 1
}

"$prog" --help >"$out" 2>"$err" </dev/null
code=$?
[ $code -eq 0 ] || fail "--help: exit $code, not 0"
[ -s "$err" ] && fail "--help: something on standard error"
head -n 1 "$out" | grep -q "^usage: $name " || fail "--help: the first line is not \"usage: $name ...\""
# After the usage line, the line about the program and a blank line: only
# options, each on its line.
tail -n +4 "$out" | grep -v '^  -' && fail "--help: a line that is not an option's"
grep -q '^  --seed N  ' "$out" || fail "--help: no line for --seed"
grep -q '^  -h, --help  ' "$out" || fail "--help: no line for --help"

# --version: the program's name and the game's version, on standard output.
"$prog" --version >"$out" 2>"$err" </dev/null
code=$?
[ $code -eq 0 ] || fail "--version: exit $code, not 0"
[ -s "$err" ] && fail "--version: something on standard error"
[ "$(cat "$out")" = "$name $version" ] || fail "--version: not \"$name $version\""

refused() {
  expect=$1
  shift
  "$prog" "$@" >"$out" 2>"$err" </dev/null
  code=$?
  [ $code -eq 2 ] || fail "$*: exit $code, not 2"
  [ -s "$out" ] && fail "$*: something on standard output"
  [ "$(cat "$err")" = "$expect" ] || fail "$*: expected \"$expect\""
}
refused "$name: --no-such-option: unknown option (--help lists the options)" --no-such-option
refused "$name: --seed: 'x' is not a whole number" --seed x
refused "$name: --seed: needs a value (N)" --seed
echo "$name: --help and refusals in the common form"
