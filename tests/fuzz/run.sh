#!/usr/bin/env bash
# Runs every fuzz target for a bounded time (CI does, after ./test.sh).
# The targets are built with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz; each starts from its kept corpus
# tests/fuzz/corpus/<target>/ and writes what it finds to a scratch folder,
# never into the kept corpus. A target with a dictionary of its input's
# words, tests/fuzz/dict/<target>.dict, gets it (-dict): random bytes alone
# seldom form a sentence head or a field the parser acts on. A crash leaves
# its input in build/fuzz/artifacts/ and fails the run.
# Usage: tests/fuzz/run.sh [seconds for all targets together, default 40]
#        tests/fuzz/run.sh --build   (builds the targets, fuzzes nothing)
#   CORVEL_JOBS  compile jobs, and targets fuzzed at once, each on a core of
#                its own (default: all cores); every target gets the same
#                time however many run at once
set -euo pipefail
cd "$(dirname "$0")/../.."
build_only=
case ${1:-} in
  --build) build_only=1; shift ;;
  '' | *[!0-9]*) [ -z "${1:-}" ] || { echo "run.sh: seconds or --build, not '$1'" >&2; exit 2; } ;;
esac
total=${1:-40}
build=${CORVEL_FUZZ_BUILD:-build/fuzz}
jobs=${CORVEL_JOBS:-$(nproc)}
tools/setup-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVEL_FUZZ=ON -DCORVEL_SANITIZE=ON -DCORVEL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target corvel_fuzz_targets
[ -z "$build_only" ] || exit 0
shopt -s nullglob
fuzzers=("$build"/fuzzers/*)
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "no fuzz targets"
  exit 1
fi
each=$((total / ${#fuzzers[@]}))
[ "$each" -ge 5 ] || each=5
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts"
fuzz_one() { # <fuzzer>: its verdict in <build>/<name>.verdict, its log beside it
  local fuzzer=$1 name scratch log runs
  name=$(basename "$fuzzer")
  scratch="$build/scratch/$name"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  log="$build/$name.log"
  local dict=()
  [ -f "tests/fuzz/dict/$name.dict" ] && dict=(-dict="tests/fuzz/dict/$name.dict")
  if "$fuzzer" "${dict[@]}" -max_total_time="$each" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/artifacts/$name-" "$scratch" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $name: ${runs:-?} inputs in ${each} s, no crash" >"$build/$name.verdict"
  else
    { echo "FAIL: fuzz $name (log $log, input in $build/artifacts/)"; tail -40 "$log"; } >"$build/$name.verdict"
    touch "$build/$name.failed"
  fi
}
export -f fuzz_one
export build each
for fuzzer in "${fuzzers[@]}"; do
  rm -f "$build/$(basename "$fuzzer").failed" "$build/$(basename "$fuzzer").verdict"
done
printf '%s\0' "${fuzzers[@]}" | xargs -0 -P "$jobs" -I{} bash -c 'fuzz_one "$1"' _ {}
failed=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  if [ -f "$build/$name.verdict" ]; then
    cat "$build/$name.verdict"
  else
    echo "FAIL: fuzz $name gave no verdict"
    failed=1
  fi
  [ ! -f "$build/$name.failed" ] || failed=1
done
exit "$failed"
