#!/usr/bin/env bash
# scripts/deps.sh [demo|test]: installs the Debian packages that are missing.
#   demo: what building the library and the demo host and running the demo
#         need, its browser window included;
#   test: that, and what the test suite and the benchmarks need (the default).
# Safe to run again: it installs nothing that is already there. apt's own
# output goes to a log that is shown only when apt fails; otherwise one line
# says what was installed. Without root it installs through sudo; without
# sudo either it names the packages and the command to run as root, and
# exits with 1.
set -euo pipefail

# Building and running the demo host.
demo_packages=(
  g++ cmake make pkg-config
  libtbb-dev
  # The desktop window of the dialogs is GTK 3.
  libgtk-3-dev
  # GTK's icons (the tree's expanders among them) are SVG files of the icon
  # theme, which GTK can draw only with the SVG loader of its image library.
  librsvg2-common
  # The browser's window asks for Arial: a face with Arial's widths.
  fonts-liberation2
  # dot renders the type graph to SVG and PNG.
  graphviz
)
# Only the test suite and the benchmarks.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # The desktop tests drive the window through the X server's test extension,
  # on an Xvfb server of their own, and read its screenshots with ImageMagick.
  libxtst-dev xvfb xauth imagemagick
  # One demo test holds up a step of the demo with strace.
  strace
)

case "${1:-test}" in
  demo) packages=("${demo_packages[@]}") ;;
  test) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/deps.sh [demo|test]" >&2
    exit 2
    ;;
esac

say() { echo "deps: $*" >&2; }

if ! command -v dpkg-query >/dev/null; then
  say "this is not a Debian system; install the equivalents of these Debian packages: ${packages[*]}"
  exit 1
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    say "these Debian packages are missing: ${missing[*]}"
    say "install them as root (without sudo here), then run this again:"
    echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

say "installing ${missing[*]}, with what they need"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
run_apt_get() {
  if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o Dpkg::Progress-Fancy=0 -o Dpkg::Use-Pty=0 \
    "$@" >>"$log" 2>&1; then
    cat "$log" >&2
    say "apt-get $1 failed (its output above)"
    exit 1
  fi
}
start=$SECONDS
run_apt_get update
run_apt_get install -y --no-install-recommends "${missing[@]}"
# apt's summary: "N upgraded, N newly installed, N to remove and N not upgraded."
summary="$(grep -m1 -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$log" || true)"
say "${summary:-installed} ($((SECONDS - start)) s)"
