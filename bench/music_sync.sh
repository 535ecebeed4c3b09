#!/usr/bin/env bash
# How closely the show clock follows the music in a real run of the program: plays the show
# headless on SDL's dummy (or disk) audio driver with --trace, then prints |showClock - musicTime|
# as the frame driver sees it (the clock before a frame's advance against the music time read in
# that frame), after the first two seconds, and the mean of each half to show any drift.
#   usage: bench/music_sync.sh [SECONDS (default 30)] [BUILD DIR (default build)]
#   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null bench/music_sync.sh 60
set -euo pipefail
seconds=${1:-30}
build=${2:-build}
trace=$(mktemp /tmp/quillaby_sync.XXXXXX.jsonl)
trap 'rm -f "$trace"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# SIGTERM becomes the window's close request; the trace is complete up to that frame.
timeout -s TERM "$seconds" "$build/quillaby" --windowed --trace "$trace" >/dev/null || true
python3 - "$trace" "$SDL_AUDIODRIVER" <<'PY'
import json, sys
rows = [json.loads(line) for line in open(sys.argv[1]) if line.strip()]
lags, prev = [], None
for r in rows:
    if prev is not None and r.get("musicTime") is not None and prev["showClock"] > 2.0:
        lags.append((prev["showClock"], prev["showClock"] - r["musicTime"]))
    prev = r
if not lags:
    sys.exit("no frames with music after 2 s (is the track there, and did the show start?)")
absl = sorted(abs(l) for _, l in lags)
half = len(lags) // 2
mean = lambda xs: sum(xs) / len(xs)
print(f"music sync on '{sys.argv[2]}': {len(rows)} frames, show clock {rows[-1]['showClock']:.1f} s")
print(f"|showClock - MusicTime| after 2 s: mean {mean(absl)*1000:.2f} ms, median {absl[len(absl)//2]*1000:.2f} ms, "
      f"99th percentile {absl[int(len(absl)*0.99)]*1000:.2f} ms, max {absl[-1]*1000:.2f} ms; "
      f"frames over 16.7 ms: {sum(1 for a in absl if a > 0.0167)}")
print(f"mean signed lag, first half {mean([l for _, l in lags[:half]])*1000:+.3f} ms, "
      f"second half {mean([l for _, l in lags[half:]])*1000:+.3f} ms (drift shows as a difference)")
PY
