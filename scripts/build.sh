#!/usr/bin/env bash
# scripts/build.sh [--brief] <build-dir> [cmake options...]: configures and
# builds the tree, with as many jobs as CMAKE_BUILD_PARALLEL_LEVEL says, else
# one per core. The configure step's output goes to <build-dir>.configure.log,
# shown when it fails. The build's own output is shown as it comes; with
# --brief it goes to <build-dir>.build.log instead, and only its progress is
# shown on the standard error (the build's percentages, on one line), then on
# failure the compiler's and make's messages and the path of the whole log.
# A log that cannot be written (a checkout that the user may not write) is
# named with the reason before anything is configured, and the status is 1.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
brief=no
if [ "${1:-}" = --brief ]; then
  brief=yes
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: scripts/build.sh [--brief] <build-dir> [cmake options...]" >&2
  exit 2
fi
dir="$1"
shift
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
mkdir -p "$(dirname "$dir")"

# writable <log> <what>: fails, saying why, when the log cannot be written;
# an earlier run's log there is then not this run's. Appends nothing.
writable() {
  local reason
  if reason="$( { : >>"$1"; } 2>&1 )"; then
    return 0
  fi
  echo "build: cannot write the $2 $1: ${reason##*: }" >&2
  exit 1
}
writable "$dir.configure.log" "configure log"
[ $brief = no ] || writable "$dir.build.log" "build log"

[ $brief = yes ] && echo "build: configuring $dir" >&2
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir.configure.log" 2>&1 \
  || {
    cat "$dir.configure.log" >&2
    echo "build: configuring $dir failed; its output is in $dir.configure.log" >&2
    exit 1
  }
if [ $brief = no ]; then
  exec cmake --build "$dir" -j"$jobs"
fi

log="$dir.build.log"
start=$SECONDS
# The percentages of the build's "[ NN%] ..." lines: on a terminal one line
# that follows them, elsewhere (a CI log) every tenth.
tty=0
[ -t 2 ] && tty=1
set +e
cmake --build "$dir" -j"$jobs" 2>&1 | tee "$log" | awk -v head="build: $dir ($jobs jobs, log $log):" -v tty="$tty" '
  BEGIN { shown = -1; printf "%s", head }
  /^\[ *[0-9]+%\]/ {
    p = $0; sub(/^\[ */, "", p); sub(/%.*/, "", p); p += 0
    if (p <= shown || (!tty && int(p / 10) == int(shown / 10) && shown >= 0)) next
    if (tty) printf "\r%s %d%%", head, p; else printf " %d%%", p
    fflush()
    shown = p
  }
  END { printf "\n" }' >&2
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  # Everything but the progress lines: the compiler's errors and make's.
  grep -vE '^\[ *[0-9]+%\]|^Consolidate compiler generated dependencies|^Scanning dependencies' "$log" >&2 || true
  echo "build: $dir failed; the whole output is in $log" >&2
  exit "$status"
fi
echo "build: $dir built in $((SECONDS - start)) s" >&2
