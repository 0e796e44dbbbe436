#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them (ctest).
# CORVEL_JOBS: parallel compile and test jobs (default: all cores).
# CORVEL_GTEST_WHOLE=1: ctest runs each GoogleTest program as one test, whole,
#   its cases shuffled (as CI does; the seed is CORVEL_GTEST_SEED, default 1);
#   unset or 0: one test per case (ctest -R Suite.Case). Given to cmake at
#   every configure, so the tree never keeps the other way from an earlier run.
#   Arguments go to ctest; -h or --help prints this text and builds nothing.
set -euo pipefail
case ${1:-} in
  -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;;
esac
cd "$(dirname "$0")"
tools/setup-deps.sh
build=${CORVEL_TEST_BUILD:-build/test}
jobs=${CORVEL_JOBS:-$(nproc)}
case ${CORVEL_GTEST_WHOLE:-0} in
  1 | ON | on) whole=ON ;;
  0 | OFF | off) whole=OFF ;;
  *) echo "test.sh: CORVEL_GTEST_WHOLE is 1 or 0, not '$CORVEL_GTEST_WHOLE'" >&2; exit 2 ;;
esac
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVEL_SANITIZE=ON -DCORVEL_WERROR=ON \
  -DCORVEL_GTEST_WHOLE="$whole" >/dev/null
start=$SECONDS
cmake --build "$build" -j "$jobs"
echo "test.sh: built in $((SECONDS - start)) s"
# CORVEL_BESIDE_TESTS: a command run (from here, through bash) beside the
# tests once the build is done, waited for at their end; its failure fails
# this script. CI builds the fuzz targets there: the whole-unit tests leave
# the cores idle while they wait for their units.
beside=
if [ -n "${CORVEL_BESIDE_TESTS:-}" ]; then
  bash -c "$CORVEL_BESIDE_TESTS" &
  beside=$!
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
# Every registered test must be a real case (or, run whole, a real program):
# an empty name, or a name with a blank in it (a line the program printed,
# read as a case), means the cases were not listed cleanly and some entries
# would pass without running anything.
listing=$(ctest -N)
bad=$(echo "$listing" | sed -n 's/^ *Test *#[0-9]*: //p' | grep -nE '^$|[[:space:]]' || true)
if [ -n "$bad" ]; then
  echo "test.sh: ctest lists entries that are no test cases:" >&2
  echo "$bad" | head -20 >&2
  exit 1
fi
# A whole-unit test (unit_*) mostly waits for the unit it drives: its unit
# and driver use a fifth of a core or less, for half a minute to three
# minutes each. ctest runs them beside the others, up to two per core at a
# time (the resource "unit" of their RESOURCE_GROUPS, see tests/CMakeLists.txt),
# in job slots of their own: one slot per core stays for the programs that
# keep a core busy, so the units' waits overlap that work instead of
# holding its cores idle.
units=$((2 * jobs))
cat >unit-resources.json <<EOT
{"version": {"major": 1, "minor": 0}, "local": [{"unit": [{"id": "0", "slots": $units}]}]}
EOT
status=0
ctest --output-on-failure -j $((jobs + units)) --resource-spec-file unit-resources.json "$@" || status=$?
if [ -n "$beside" ] && ! wait "$beside"; then
  echo "test.sh: the command beside the tests failed: $CORVEL_BESIDE_TESTS" >&2
  status=1
fi
exit "$status"
