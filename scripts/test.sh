#!/usr/bin/env bash
# The whole test suite, as CI runs it: installs what is missing, then builds and
# runs every test once plainly and once under AddressSanitizer with
# UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/deps.sh
mkdir -p build

echo "== plain build"
scripts/build.sh build/release
ctest --test-dir build/release --output-on-failure -j"$(nproc)"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh build/asan -DQDU_SANITIZER=address -DQDU_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j"$(nproc)"
echo "== all tests passed"
