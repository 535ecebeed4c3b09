#!/usr/bin/env bash
# Installs the packages, configures and builds Quillaby into build/ (executable and data folder).
# Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S . -B build -DQUILLABY_WERROR="$werror" "$@"
cmake --build build -j"$(nproc)"
