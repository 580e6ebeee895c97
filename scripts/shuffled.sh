#!/usr/bin/env bash
# scripts/shuffled.sh <bin-dir> <seed>: runs each test program of a build
# whole, its tests in the order that GoogleTest's shuffle gives for <seed>, so
# that a test which relies on what another test left behind (or on running
# before it) fails. The programs run side by side; each one's output is shown
# when it fails. The desktop tests are left out: each starts an X server of
# its own and they run in a stage of their own. The logger's tests run one to
# a process (their fixture skips the rest), as ctest runs them.
set -uo pipefail
bin="$1"
seed="$2"
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT

programs=()
for program in "$bin"/*Test; do
  [ -x "$program" ] || continue
  [ "$(basename "$program")" = DesktopTest ] && continue
  programs+=("$program")
done
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in $bin"; exit 1; }

echo "seed $seed (replay: QDU_TEST_SEED=$seed scripts/test.sh, or <program> --gtest_shuffle --gtest_random_seed=$seed)"
pids=()
for program in "${programs[@]}"; do
  "$program" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 \
    >"$logs/$(basename "$program").log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!programs[@]}"; do
  name="$(basename "${programs[$i]}")"
  if wait "${pids[$i]}"; then
    echo "passed: $name ($(grep -m1 -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$logs/$name.log"))"
  else
    echo "FAILED: $name"
    cat "$logs/$name.log"
    status=1
  fi
done
exit $status
