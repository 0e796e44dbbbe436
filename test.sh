#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them (ctest).
# CORVEL_JOBS: parallel compile and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-deps.sh
build=${CORVEL_TEST_BUILD:-build/test}
jobs=${CORVEL_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVEL_SANITIZE=ON -DCORVEL_WERROR=ON >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
# Every registered test must be a real case: an empty name, or a name with a
# blank in it (a line the program printed, read as a case), means the cases
# were not listed cleanly and some entries would pass without running anything.
listing=$(ctest -N)
bad=$(echo "$listing" | sed -n 's/^ *Test *#[0-9]*: //p' | grep -nE '^$|[[:space:]]' || true)
if [ -n "$bad" ]; then
  echo "test.sh: ctest lists entries that are no test cases:" >&2
  echo "$bad" | head -20 >&2
  exit 1
fi
ctest --output-on-failure -j "$jobs" "$@"
