#!/usr/bin/env bash
# The target job: the firmware and every test built for the board's
# processor (32-bit ARM Cortex-A8, NEON, hard float; Debian's
# arm-linux-gnueabihf compiler) and the tests run under qemu-arm; then the
# board's own configuration (src/platform/am335x) built, so that it always
# links. Installs what it needs: the armhf libraries go beside the PC's by
# multiarch; generators, fonts and Python tools are the build machine's.
#
# The target build is lean (-O2 without sanitizers, assertions kept): the
# sanitizer build of ./test.sh covers the same tests on the PC.
#
# Usage: tools/ci/target-test.sh [ctest arguments, e.g. -R Nvram]
#        tools/ci/target-test.sh --build   (builds the tests, runs nothing)
#   CORVEL_TARGET_BUILD  build folder of the tests (default build/armhf);
#                        the board configuration goes to <it>-board
#   CORVEL_JOBS          parallel compile and test jobs (default: all cores)
#   CORVEL_TARGET_LABELS a regular expression of test labels: only those
#                        tests are built and run (default: every test, with
#                        the benchmarks built too)
#   CORVEL_GTEST_WHOLE   1: each GoogleTest program is one test, run whole
#                        with its cases shuffled, one qemu-arm start each
#                        (CI); 0 or unset: one test per case
set -euo pipefail
usage() { sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; }
# Asked for its usage it changes nothing on the machine.
build_only=
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  --build) build_only=1; shift ;;
esac
cd "$(dirname "$0")/../.."
build=${CORVEL_TARGET_BUILD:-build/armhf}
jobs=${CORVEL_JOBS:-$(nproc)}

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

# The build machine's own packages (tools/deps), then the target's.
tools/setup-deps.sh
target_packages=(g++-arm-linux-gnueabihf qemu-user
  libgtest-dev:armhf libgmock-dev:armhf libbenchmark-dev:armhf
  libfreetype-dev:armhf zlib1g-dev:armhf libpixman-1-dev:armhf libbluetooth-dev:armhf)
# A new foreign architecture leaves all its packages missing, so the lists
# are fetched again below.
dpkg --print-foreign-architectures | grep -qx armhf || $sudo_cmd dpkg --add-architecture armhf
missing=()
for pkg in "${target_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

configure() { # <build folder> [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-armhf.cmake \
    -DCORVEL_WERROR=ON "$@" >/dev/null
}

case ${CORVEL_GTEST_WHOLE:-0} in
  1 | ON | on) whole=ON ;;
  0 | OFF | off) whole=OFF ;;
  *) echo "target-test.sh: CORVEL_GTEST_WHOLE is 1 or 0, not '$CORVEL_GTEST_WHOLE'" >&2; exit 2 ;;
esac

labels=${CORVEL_TARGET_LABELS:-}
selection=(-DCORVEL_TEST_LABELS="$labels" -DCORVEL_BENCH=ON)
ctest_selection=()
if [ -n "$labels" ]; then
  selection=(-DCORVEL_TEST_LABELS="$labels" -DCORVEL_BENCH=OFF)
  ctest_selection=(-L "^($labels)\$")
  echo "target tests: those labelled $labels"
fi

echo "== target: host-layer configuration for armhf, tests under qemu-arm ($build)"
configure "$build" -DCORVEL_PLATFORM=host -DCORVEL_WINDOW=OFF "${selection[@]}" -DCORVEL_GTEST_WHOLE="$whole" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-O2 -DCMAKE_CXX_FLAGS_RELEASE=-O2
cmake --build "$build" -j "$jobs"
[ -z "$build_only" ] || exit 0
echo "skipped on the target: host_window_test (the PC's window needs SDL2, which the target build leaves out)"
echo "skipped on the target: the tests labelled tsan (ThreadSanitizer does not support 32-bit ARM)"
echo "skipped on the target: navmath_bench (GeographicLib has no armhf package that installs beside the PC's;" \
     "the rhumb-line cross-check runs the build machine's RhumbSolve)"
# The whole-unit tests wait for the unit as on the PC: up to two per core run
# beside the programs, in job slots of their own (see ./test.sh).
units=$((2 * jobs))
cat >"$build/unit-resources.json" <<EOT
{"version": {"major": 1, "minor": 0}, "local": [{"unit": [{"id": "0", "slots": $units}]}]}
EOT
# The board's configuration is built while the tests run: once the programs
# are done, the whole-unit tests under qemu-arm mostly wait, and the build
# takes the cores they leave. Only linked, never run: unoptimised, which
# compiles fastest. The firmware only: its tests run here, on the host layer.
echo "== target: board configuration (am335x) for armhf, built only (${build}-board), beside the tests" \
     "(its log: ${build}-board.log)"
(configure "${build}-board" -DCORVEL_PLATFORM=am335x -DCORVEL_BENCH=OFF -DCORVEL_TESTS=OFF -DCMAKE_BUILD_TYPE= &&
  cmake --build "${build}-board" -j "$jobs" --target corvel) >"${build}-board.log" 2>&1 &
board=$!
trap 'kill "$board" 2>/dev/null || true' EXIT
tests=0
(cd "$build" && ctest --output-on-failure -j $((jobs + units)) --resource-spec-file unit-resources.json \
  "${ctest_selection[@]}" "$@") || tests=$?
built=0
wait "$board" || built=$?
trap - EXIT
if [ "$built" -ne 0 ]; then
  tail -40 "${build}-board.log"
  echo "target job: the board configuration did not build (status $built)"
else
  echo "the board configuration built"
fi
[ "$tests" -eq 0 ] || echo "target job: tests failed (ctest status $tests)"
[ "$tests" -eq 0 ] && [ "$built" -eq 0 ] || exit 1
echo "target job passed"
