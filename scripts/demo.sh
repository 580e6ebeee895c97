#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo host. Arguments go to
# the demo (try --help); it runs in the folder this script was started from,
# so relative paths and its default output folder ./qdu-demo-output are there.
set -euo pipefail
start="$PWD"
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/deps.sh
mkdir -p build
scripts/build.sh build/release >build/release.build.log 2>&1 || { cat build/release.build.log; exit 1; }
cd "$start"
exec "$here/build/release/bin/qdu-demo" "$@"
