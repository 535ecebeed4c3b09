#!/usr/bin/env bash
# Installs, builds and runs every test (unit, headless GL and end-to-end).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 900
