#!/usr/bin/env bash
# Installs every Debian package Quillaby needs to build, run, generate its data and test.
# Idempotent and non-interactive; runs as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libepoxy-dev libgl-dev libglu1-mesa-dev libegl1 libegl-mesa0 libgl1-mesa-dri
  libjpeg62-turbo-dev libjpeg-turbo-progs libpng-dev
  libmpg123-dev libmp3lame-dev libkissfft-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libfltk1.3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick xfonts-base
  ffmpeg mpg123 sox
  assimp-testmodels  # 3DS files written by other programs, read by the mesh tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
