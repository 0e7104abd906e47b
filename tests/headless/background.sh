#!/bin/sh
# In a scene started with --scene, background and foreground pause and
# resume the game's clock and sound as they do after a launch: nothing is
# heard while the game is away, and the activity goes on where it was.
player=$1
out=$(printf 'wait 0.5\nbackground\nwait 30\nforeground\nwait 0.5\n' | "$player" --scene Level_2_1) || exit 1
echo "$out" | grep -q '"kind":"music","op":"pause"' || { echo "music not paused"; echo "$out"; exit 1; }
echo "$out" | grep -q '"kind":"effect","op":"pauseAll"' || { echo "effects not paused"; echo "$out"; exit 1; }
echo "$out" | grep -q '"kind":"effect","op":"resumeAll"' || { echo "effects not resumed"; echo "$out"; exit 1; }
# Between the pause (t = 0.5) and the resume (t = 30.5) nothing happens.
away=$(echo "$out" | awk -F'[:,]' '/"t":/ { t = $2 + 0; if (t > 0.5 && t < 30.5) print }')
[ -z "$away" ] || { echo "the game went on in the background:"; echo "$away"; exit 1; }
echo "paused and resumed"
