#!/bin/sh
# The game's one font: Fredoka 700 (latin subset) from @fontsource/fredoka,
# unpacked from WOFF2 to TrueType as assets/fonts/ARLRDBD.ttf.
set -eu
CACHE="$1"; REPO="$2"
SRC="$CACHE/node_modules/@fontsource/fredoka"
TMP="$CACHE/font"
mkdir -p "$TMP" "$REPO/assets/fonts"
cp "$SRC/files/fredoka-latin-700-normal.woff2" "$TMP/fredoka.woff2"
woff2_decompress "$TMP/fredoka.woff2" >/dev/null
cp "$TMP/fredoka.ttf" "$REPO/assets/fonts/ARLRDBD.ttf"
cp "$SRC/LICENSE" "$CACHE/fredoka-LICENSE.txt"
echo "font: assets/fonts/ARLRDBD.ttf ($(wc -c < "$REPO/assets/fonts/ARLRDBD.ttf") bytes)"
