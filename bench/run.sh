#!/usr/bin/env bash
# Builds every benchmark in Release and runs them all, one after another, each
# in a fresh host root of its own that it removes (see bench/README.md).
#
# Each program runs every case CORVEL_BENCH_REPS times (default 5) with its
# repetitions randomly interleaved (Google Benchmark's own options), so that a
# slow phase of the machine falls on ours and the baseline alike, and states
# its results from the medians. At the end one summary lists every program's
# results ("result: ..." lines) and whether each aim is met.
#
#   bench/run.sh                               # every benchmark
#   bench/run.sh gfx_bench nmea_bench          # only these
#   bench/run.sh -- --benchmark_min_time=0.1s  # arguments after -- go to every benchmark
#
# CORVEL_JOBS: parallel compile jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  names+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift
tools/setup-deps.sh
build=${CORVEL_BENCH_BUILD:-build/rel}
jobs=${CORVEL_JOBS:-$(nproc)}
reps=${CORVEL_BENCH_REPS:-5}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
# Only the benchmark programs (and what they start) are built, not the tests.
if [ ${#names[@]} -eq 0 ]; then
  # ninja also lists CMake's own ordering targets (cmake_object_order_...);
  # they are no programs.
  mapfile -t names < <(ninja -C "$build" -t targets all | sed -n 's/^\([a-z0-9_]*_bench\): phony$/\1/p' | grep -v '^cmake_')
fi
cmake --build "$build" -j "$jobs" --target "${names[@]}"
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
status=0
for name in "${names[@]}"; do
  bench="$build/bench/$name"
  echo "==== $name"
  if [ ! -x "$bench" ]; then
    echo "==== $name: no such benchmark in $build/bench"
    status=1
    continue
  fi
  out=$(mktemp)
  if "$bench" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
      --benchmark_report_aggregates_only=true "$@" | tee "$out"; then
    # The console reporter's colours may leave an escape at a line's start.
    sed 's/\x1b\[[0-9;]*m//g' "$out" | sed -n "s/^result: /$name: /p" >>"$summary"
  else
    echo "==== $name failed"
    echo "$name: FAILED" >>"$summary"
    status=1
  fi
  rm -f "$out"
done
echo
echo "==== Summary (medians of $reps interleaved repetitions; ratios are time of ours / time of the baseline)"
cat "$summary"
echo "aims met: $(grep -c ': met)$' "$summary" || true), missed: $(grep -c ': missed)$' "$summary" || true)"
exit "$status"
