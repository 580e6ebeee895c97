#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo host. Arguments go to
# the demo (try --help).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/deps.sh
mkdir -p build
scripts/build.sh build/release >build/release.build.log 2>&1 || { cat build/release.build.log; exit 1; }
exec build/release/bin/qdu-demo "$@"
