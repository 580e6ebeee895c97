#!/usr/bin/env bash
# Installs what the demo needs and is missing (scripts/deps.sh demo), builds
# the library and the demo host alone in build/demo, showing the build's
# progress, and runs the demo. Arguments go to the demo (try --help); it runs
# in the folder this script was started from, so relative paths and its
# default output folder ./qdu-demo-output are there. What this script says
# goes to the standard error, so the standard output is the demo's alone.
set -euo pipefail
start="$PWD"
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/deps.sh demo
scripts/build.sh --brief build/demo -DQDU_BUILD_TESTS=OFF -DQDU_BUILD_BENCH=OFF
cd "$start"
exec "$here/build/demo/bin/qdu-demo" "$@"
