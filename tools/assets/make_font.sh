#!/bin/sh
# The game's one font: Fredoka 700 (latin subset) from @fontsource/fredoka,
# unpacked from WOFF2 to TrueType as assets/fonts/ARLRDBD.ttf, its "-" given the
# plus sign's bar (bold_minus.py) so that a subtraction reads as clearly as a sum,
# and its capital B given the two holes it comes without (mend_b.py).
set -eu
CACHE="$1"; REPO="$2"
SRC="$CACHE/node_modules/@fontsource/fredoka"
TMP="$CACHE/font"
mkdir -p "$TMP" "$REPO/assets/fonts"
cp "$SRC/files/fredoka-latin-700-normal.woff2" "$TMP/fredoka.woff2"
woff2_decompress "$TMP/fredoka.woff2" >/dev/null
/usr/bin/python3 "$(dirname "$0")/bold_minus.py" "$TMP/fredoka.ttf"
/usr/bin/python3 "$(dirname "$0")/mend_b.py" "$TMP/fredoka.ttf"
cp "$TMP/fredoka.ttf" "$REPO/assets/fonts/ARLRDBD.ttf"
cp "$SRC/LICENSE" "$CACHE/fredoka-LICENSE.txt"
echo "font: assets/fonts/ARLRDBD.ttf ($(wc -c < "$REPO/assets/fonts/ARLRDBD.ttf") bytes)"
