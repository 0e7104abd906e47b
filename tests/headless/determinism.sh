#!/bin/sh
# Runs the same script twice with the same seed and compares the output.
set -e
player=$1
script=$2
a=$(mktemp)
b=$(mktemp)
trap 'rm -f "$a" "$b"' EXIT
"$player" --seed 42 --script "$script" --dump-scene >"$a"
"$player" --seed 42 --script "$script" --dump-scene >"$b"
lines=$(wc -l <"$a")
[ "$lines" -gt 20 ] || { echo "too little output ($lines lines)"; exit 1; }
cmp "$a" "$b" || { echo "two runs with the same seed differ"; diff "$a" "$b" | head; exit 1; }
grep -q '"kind":"scene","from":"Level_1","to":"Level_1_1"' "$a" || { echo "the script did not reach the first activity"; exit 1; }
echo "identical: $lines lines"
