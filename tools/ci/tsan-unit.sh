#!/usr/bin/env bash
# The whole unit under ThreadSanitizer: builds the firmware with it and drives
# the unit as a user and the store demonstration would (tsan_unit_drive.py
# says how); fails on any ThreadSanitizer report and prints each one.
# Usage: tools/ci/tsan-unit.sh [build folder]
#   The build folder defaults to build/tsan, configured here the first time
#   with the flags of the ThreadSanitizer tests' tree (tests/runtime/
#   run_under_tsan.sh), so that CI can name that tree, build/test/tsan, once
#   ./test.sh has built it, and only the firmware's own sources are added.
#   CORVEL_JOBS          compile jobs (default: all cores)
#   CORVEL_TSAN_DEMO_SEC how long the store demonstration runs (default 180)
set -euo pipefail
case ${1:-} in
  -h | --help) sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "tsan-unit.sh: $1 looks like an option, not a build folder (tsan-unit.sh --help)" >&2; exit 2 ;;
esac
[ $# -le 1 ] || { echo "tsan-unit.sh: one build folder at most (tsan-unit.sh --help)" >&2; exit 2; }
cd "$(dirname "$0")/../.."
tools/setup-deps.sh
build=${1:-build/tsan}
jobs=${CORVEL_JOBS:-$(nproc)}
start=$SECONDS
if [ ! -f "$build/build.ninja" ]; then
  # Line tables only (-g1): a report still names each frame's function, file
  # and line, and the compiler writes a fraction of the debug data.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCORVEL_SANITIZE=OFF -DCORVEL_WERROR=OFF \
    -DCORVEL_TESTS=OFF -DCORVEL_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=thread -O1 -g1" "-DCMAKE_C_FLAGS=-fsanitize=thread -O1 -g1" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >"$build.log" 2>&1 || { tail -n 40 "$build.log"; exit 1; }
fi
cmake --build "$build" -j "$jobs" --target corvel sonar_playback pos_photos >>"$build.log" 2>&1 ||
  { tail -n 40 "$build.log"; exit 1; }
echo "tsan-unit: built the firmware in $build in $((SECONDS - start)) s (log $build.log)"
exec python3 tools/ci/tsan_unit_drive.py "$build/src/corvel" "$PWD" "$build/generated/sonarsim" \
  "$build/generated/posphoto"
