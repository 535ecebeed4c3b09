#!/usr/bin/env bash
# How closely the show clock follows the music in a real run of the program: plays the show
# headless on SDL's dummy (or disk) audio driver with --trace, then prints |showClock - musicTime|
# as the frame driver sees it (the clock before a frame's advance against the music time read in
# that frame), after the first two seconds, the mean of each half to show any drift, and how much
# of the lag comes from the music clock and how much from changes of the frame time.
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
# Per frame k after 2 s: lag = clock before the advance - music time read in frame k; the timer
# step of frame k (the frame time less the music correction); the music clock's own jitter (how
# far the music time moved unlike the timer).
lags, steps, jitter, prev = [], [], [], None
for r in rows:
    if prev is not None and r.get("musicTime") is not None and prev["showClock"] > 2.0:
        lag = prev["showClock"] - r["musicTime"]
        step = r["frameTime"] + 0.05 * lag
        lags.append(lag)
        steps.append(step)
        jitter.append(abs((r["musicTime"] - prev["musicTime"]) - step))
    prev = r
if not lags:
    sys.exit("no frames with music after 2 s (is the track there, and did the show start?)")
absl = sorted(abs(l) for l in lags)
half = len(lags) // 2
mean = lambda xs: sum(xs) / len(xs)
pct = lambda xs, q: sorted(xs)[int(len(xs) * q)]
print(f"music sync on '{sys.argv[2]}': {len(rows)} frames, show clock {rows[-1]['showClock']:.1f} s, "
      f"{len(steps) / sum(steps):.1f} frames/s")
print(f"|showClock - MusicTime| after 2 s: mean {mean(absl)*1000:.2f} ms, median {absl[len(absl)//2]*1000:.2f} ms, "
      f"99th percentile {pct(absl, 0.99)*1000:.2f} ms, max {absl[-1]*1000:.2f} ms; "
      f"frames over 16.7 ms: {sum(1 for a in absl if a > 0.0167)}, "
      f"over their own frame time: {sum(1 for l, s in zip(lags, steps) if abs(l) > s)}")
print(f"mean signed lag, first half {mean(lags[:half])*1000:+.3f} ms, "
      f"second half {mean(lags[half:])*1000:+.3f} ms (drift shows as a difference)")
# The correction compares the music with the clock of the frame before, so a frame that takes
# d longer (or shorter) than the one before moves the lag by d, which then decays by 5 % a frame:
# this part comes from the renderer's pace, not from the music clock.
print(f"music clock jitter per frame: 99th percentile {pct(jitter, 0.99)*1000:.2f} ms, max {max(jitter)*1000:.2f} ms; "
      f"frame-time change between frames: 99th percentile "
      f"{pct([abs(b - a) for a, b in zip(steps, steps[1:])], 0.99)*1000:.2f} ms")
PY
