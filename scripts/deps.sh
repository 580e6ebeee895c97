#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the demo
# need, when any of them is missing. Safe to run again: it installs nothing
# that is already there.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libtbb-dev
  graphviz
  libgtk-3-dev libxtst-dev
  xvfb xauth imagemagick
  # The browser's window asks for Arial: a face with Arial's widths.
  fonts-liberation2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
