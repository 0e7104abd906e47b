#!/bin/sh
# `pebblewick --autoplay` in an off-screen window: letter bubbles played to
# the end as a child would, with --stats writing one JSON line a second and
# --record the frames of its first half second, which the README's
# animation maker (tools/shots/pictures.py) must be able to put together.
# usage: autoplay_window.sh PEBBLEWICK
set -eu
BIN=$1
OUT=$(mktemp)
FRAMES=$(mktemp -d)
trap 'rm -rf "$OUT" "$FRAMES"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$BIN" --autoplay --scene Level_4_1 --seed 3 --mistakes 0.3 \
  --fast --stats --record "$FRAMES" 0.5 >"$OUT"
n=$(find "$FRAMES" -maxdepth 1 -name 'frame-*.png' | grep -c '/frame-[0-9]*\.png$' || true)
if [ "$n" != 30 ] || [ ! -s "$FRAMES/frame-00001.png" ] || [ ! -s "$FRAMES/frame-00030.png" ]; then
  echo "FAIL: --record DIR 0.5 wrote $n frames, not frame-00001.png to frame-00030.png"; ls "$FRAMES"; exit 1
fi
"$(dirname "$0")/../../tools/shots/pictures.py" animation "$FRAMES/play.webp" 320 20 1 30 "$FRAMES"
python3 - "$OUT" <<'PY'
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1]) if l.startswith("{")]
first = [l for l in lines if "first_frame_ms" in l]
seconds = [l for l in lines if "cpu_ms_median" in l]
done = [l for l in lines if "autoplay" in l]
assert len(first) == 1 and first[0]["rss_mb"] > 0, first
assert len(seconds) >= 10, "one line a second of play: %d" % len(seconds)
for l in seconds:
    for key in ("t", "scene", "frames", "cpu_ms_median", "cpu_ms_worst", "draw_calls_worst", "quads_worst", "rss_mb"):
        assert key in l, (key, l)
    assert l["frames"] == 60 and l["cpu_ms_worst"] >= l["cpu_ms_median"] >= 0, l
assert [l["t"] for l in seconds] == [float(i + 1) for i in range(len(seconds))], "whole seconds of play"
assert seconds[-1]["scene"] == "Level_4_1"
assert done == [dict(done[0], autoplay="Level_4_1", completed=True)], done
assert done[0]["wrong"] > 0, "with mistakes asked for, some moves are wrong"
print("autoplay in the window: %d seconds of play, %d moves" % (len(seconds), done[0]["moves"]))
PY
