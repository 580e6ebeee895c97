#!/usr/bin/env bash
# The whole test suite, as CI runs it: installs what is missing, then builds and
# runs every test once plainly (each test in a process of its own, then each
# test program whole in a shuffled order), the desktop tests, which start an
# Xvfb server of their own for the browser's window and are shown in full with
# the paths of the screenshots they keep, every test once more under
# AddressSanitizer with UndefinedBehaviorSanitizer and leak detection, and
# once more under ThreadSanitizer, the device memory logger's writer and
# producers on threads of their own among them. The desktop tests stay out of
# the ThreadSanitizer run: the toolkit's libraries, not built for it, race
# among their own threads in its eyes.
#
# Every stage runs even when an earlier one fails (the tests of a build that
# failed cannot, and count as failed); the last line names the stages that
# failed, and the exit status is then 1. The shuffled order takes its seed
# from QDU_TEST_SEED when set, else a new one, printed so that a failure can
# be replayed: QDU_TEST_SEED=<seed> scripts/test.sh.
set -uo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"

failed=()
# stage <name> <command...>: runs one stage and notes it when it fails.
stage() {
  local name="$1"
  shift
  echo "== $name"
  if "$@"; then
    return 0
  fi
  echo "== $name: FAILED"
  failed+=("$name")
  return 1
}
# tests_of <build stage> <name> <command...>: a stage of tests, which fails
# without running when its build failed.
tests_of() {
  local built="$1" name="$2"
  shift 2
  if [ "$built" != yes ]; then
    echo "== $name: not run, its build failed"
    failed+=("$name")
    return 1
  fi
  stage "$name" "$@"
}

stage "dependencies" scripts/deps.sh test
mkdir -p build
jobs="$(nproc)"

built=no
stage "plain build" scripts/build.sh build/release && built=yes
tests_of "$built" "plain tests" \
  ctest --test-dir build/release --output-on-failure -j"$jobs" -LE desktop
seed="${QDU_TEST_SEED:-$(( RANDOM % 99999 + 1 ))}"
tests_of "$built" "plain tests, shuffled with seed $seed" \
  scripts/shuffled.sh build/release/bin "$seed"
tests_of "$built" "the browser's window under Xvfb" \
  ctest --test-dir build/release --output-on-failure -j"$jobs" -L desktop --verbose

built=no
stage "AddressSanitizer build" scripts/build.sh build/asan -DQDU_SANITIZER=address -DQDU_BUILD_BENCH=OFF && built=yes
tests_of "$built" "AddressSanitizer + UndefinedBehaviorSanitizer tests" \
  env ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j"$jobs"

built=no
stage "ThreadSanitizer build" scripts/build.sh build/tsan -DQDU_SANITIZER=thread -DQDU_BUILD_BENCH=OFF && built=yes
tests_of "$built" "ThreadSanitizer tests" \
  env TSAN_OPTIONS="suppressions=$here/tests/tsan.supp" \
  ctest --test-dir build/tsan --output-on-failure -j"$jobs" -LE desktop

if [ ${#failed[@]} -eq 0 ]; then
  echo "== all stages passed"
  exit 0
fi
failed_list="$(printf '%s; ' "${failed[@]}")"
echo "== failed stages: ${failed_list%; }"
exit 1
