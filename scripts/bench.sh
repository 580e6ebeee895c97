#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmark of a whole walk
# pinned to one core (QDU_BENCH_CORE, else the last one) with five
# repetitions, printing the medians and a summary against the baseline.
# Further arguments go to the benchmark program (try --help).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/deps.sh test
scripts/build.sh --brief build/release
core="${QDU_BENCH_CORE:-$(( $(nproc) - 1 ))}"
exec taskset -c "$core" build/release/bin/qdu-bench-walk \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
