#!/bin/sh
# `pebblewick --autoplay` in an off-screen window: letter bubbles played to
# the end as a child would, with --stats writing one JSON line a second.
# usage: autoplay_window.sh PEBBLEWICK
set -eu
BIN=$1
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$BIN" --autoplay --scene Level_4_1 --seed 3 --mistakes 0.3 \
  --fast --stats >"$OUT"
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
