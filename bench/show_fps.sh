#!/usr/bin/env bash
# How smoothly the show runs on this machine: plays scenes in real time headless (offscreen video,
# the music on SDL's dummy audio driver unless SDL_AUDIODRIVER says otherwise) with --trace and
# prints, per 5-second window of show time, frames, frames per second, median and 95th-percentile
# frame time, picture-to-sound lag and the parts drawn; then the time from launch to the first
# show frame and the capture throughput at --fps 60 to PNG frames and to an .mp4 file.
#   usage: bench/show_fps.sh [SCENE-RANGE] [BUILD DIR (default build)]
#   SCENE-RANGE: N or N-M of the scenes 1 crystal, 2 garden, 3 blob, 4 glass box, 5 tentacle
#   (default 1: the opening, 0-72 s). The run goes from scene N's start to scene M+1's (the
#   opening runs on to 72 s, where it has faded out; scene 5 to the end of the show).
#   CAPTURE_SECONDS=S: show seconds each capture renders (default 10; 0 skips the captures).
# Real-time figures mean something only on a quiet machine: the load average is printed with them.
set -euo pipefail
range=${1:-1}
build=${2:-build}
capture_seconds=${CAPTURE_SECONDS:-10}
here=$(cd "$(dirname "$0")" && pwd)
exe="$build/quillaby"
[ -x "$exe" ] || { echo "no $exe: build first (bash scripts/build.sh)" >&2; exit 1; }

case "$range" in
  [1-5]) first=$range; last=$range ;;
  [1-5]-[1-5]) first=${range%-*}; last=${range#*-} ;;
  *) echo "usage: $0 [N or N-M of scenes 1..5] [BUILD DIR]" >&2; exit 2 ;;
esac
[ "$first" -le "$last" ] || { echo "$0: the range $range runs backwards" >&2; exit 2; }
starts=(0 0 66.0 182.44 226.69 279.7 347)   # show clock of scene N's first frame; [6] = the end
from=${starts[$first]}
to=${starts[$((last + 1))]}
[ "$last" -eq 1 ] && to=72

work=$(mktemp -d /tmp/quillaby_fps.XXXXXX)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
load() { cut -d' ' -f1-3 /proc/loadavg; }
field() { python3 -c "import json,sys; rows=[json.loads(l) for l in open(sys.argv[1]) if l.strip()]; print(rows[int(sys.argv[2])][sys.argv[3]])" "$@"; }
now() { date +%s.%N; }

echo "scenes $range: show $from-$to s in real time, $(nproc) cores, load average $(load) before"
"$exe" --scene "$first" --to "$to" --trace "$work/run.jsonl" >/dev/null
echo "load average $(load) after"
python3 "$here/frame_report.py" "$work/run.jsonl" --from "$from" --to "$to"

# Launch to the first show frame (loading screen included), three times.
launches=()
for i in 1 2 3; do
  "$exe" --scene "$first" --to "$from" --trace "$work/launch.jsonl" >/dev/null
  launches+=("$(field "$work/launch.jsonl" 0 sinceLaunch)")
done
python3 -c "import sys; v=sorted(map(float, sys.argv[1:])); print(f'launch to first show frame: {v[1]:.2f} s (median of 3: {v[0]:.2f}, {v[1]:.2f}, {v[2]:.2f})')" "${launches[@]}"

# Capture throughput: frames written per second of wall time, from the first frame to the end of
# the process (the video encoder's last frames included).
capture() {   # OUT
  local begin end frames first_frame
  begin=$(now)
  "$exe" --scene "$first" --capture "$1" --fps 60 --to "$(python3 -c "print($from + $capture_seconds)")" \
    --trace "$work/capture.jsonl" >/dev/null 2>"$work/capture.err" || { cat "$work/capture.err" >&2; return 1; }
  end=$(now)
  frames=$(grep -c . "$work/capture.jsonl")
  first_frame=$(field "$work/capture.jsonl" 0 sinceLaunch)
  python3 -c "import sys; f, w = int(sys.argv[1]), float(sys.argv[3]) - float(sys.argv[2]) - float(sys.argv[4]); print(f'{f} frames in {w:.1f} s: {f / w:.1f} frames per wall second')" \
    "$frames" "$begin" "$end" "$first_frame"
}
if [ "$capture_seconds" != 0 ]; then
  echo "capture at --fps 60 to PNG, show $from-$(python3 -c "print($from + $capture_seconds)") s: $(capture "$work/png")"
  echo "capture at --fps 60 to .mp4, the same: $(capture "$work/show.mp4")"
  echo "load average $(load) at the end"
fi
