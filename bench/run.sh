#!/usr/bin/env bash
# Builds every benchmark in Release and runs them all, one after another, each
# in a fresh host root of its own that it removes (see bench/README.md).
# Arguments go to every benchmark (for example --benchmark_min_time=0.1s).
# CORVEL_JOBS: parallel compile jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup-deps.sh
build=${CORVEL_BENCH_BUILD:-build/rel}
jobs=${CORVEL_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"
status=0
for bench in "$build"/bench/*_bench; do
  [ -x "$bench" ] || continue
  echo "==== $(basename "$bench")"
  "$bench" "$@" || { echo "==== $(basename "$bench") failed"; status=1; }
done
exit "$status"
