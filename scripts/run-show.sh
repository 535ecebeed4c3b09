#!/usr/bin/env bash
# Installs, builds and runs the show. Arguments go to the program (see build/quillaby --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  cat <<'MSG'
No display found, so the show cannot open its window here.
To watch it, run this script from a desktop session. To record it to a video file instead:
  SDL_VIDEODRIVER=offscreen build/quillaby --capture quillaby.mp4 --fps 30
MSG
  exit 0
fi
exec build/quillaby "$@"
