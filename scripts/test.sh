#!/usr/bin/env bash
# The whole test suite, as CI runs it: installs what is missing, then builds and
# runs every test once plainly and once under AddressSanitizer with
# UndefinedBehaviorSanitizer, then the device memory logger's tests, whose
# writer runs on a thread of its own, under ThreadSanitizer. The desktop
# tests (label "desktop") start an Xvfb server of their own for the browser's
# window; their plain run is shown in full, with the paths of the
# screenshots they keep, or why they were skipped if Xvfb cannot start.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/deps.sh
mkdir -p build

echo "== plain build"
scripts/build.sh build/release
ctest --test-dir build/release --output-on-failure -j"$(nproc)" -LE desktop

echo "== the browser's window under Xvfb"
ctest --test-dir build/release --output-on-failure -j"$(nproc)" -L desktop --verbose

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
scripts/build.sh build/asan -DQDU_SANITIZER=address -DQDU_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j"$(nproc)"

echo "== ThreadSanitizer: the device memory logger"
scripts/build.sh build/tsan -DQDU_SANITIZER=thread -DQDU_BUILD_BENCH=OFF
TSAN_OPTIONS="suppressions=$here/tests/tsan.supp" \
  ctest --test-dir build/tsan -R '^(DeviceMemoryLoggerTest|LogWriterTest)\.' --no-tests=error \
  --output-on-failure -j"$(nproc)"
echo "== all tests passed"
