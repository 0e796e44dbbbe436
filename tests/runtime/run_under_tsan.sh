#!/usr/bin/env bash
# ThreadSanitizer cannot be combined with the AddressSanitizer build that the
# other tests use, so the tests run under it get a build tree of their own.
# One ctest test builds that tree once (build), with every program the TSan
# tests run (the target corvel_tsan_tests, see run_under_tsan.cmake), so the
# firmware libraries are compiled once for all of them and the build has
# their compiles to spread over the cores; each TSan test then only runs its
# program (run).
# Usage: run_under_tsan.sh build <source dir> <build dir>
#        run_under_tsan.sh run <build dir> <target> [gtest args...]
#   CORVEL_JOBS  compile jobs of the build (default: the cores this runs on)
set -euo pipefail
mode=$1
shift
case $mode in
  build)
    src=$1 build=$2
    # Line tables only (-g1): a report still names each frame's function,
    # file and line, and the compiler writes a fraction of the debug data.
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= \
      -DCORVEL_SANITIZE=OFF -DCORVEL_WERROR=OFF -DCORVEL_BENCH=OFF \
      "-DCMAKE_CXX_FLAGS=-fsanitize=thread -O1 -g1" "-DCMAKE_C_FLAGS=-fsanitize=thread -O1 -g1" \
      -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >"$build.log" 2>&1 || { tail -n 40 "$build.log"; exit 1; }
    # Warnings are the ASan build's business; here only the build's result counts.
    cmake --build "$build" --target corvel_tsan_tests -j "${CORVEL_JOBS:-$(nproc)}" >>"$build.log" 2>&1 ||
      { tail -n 40 "$build.log"; exit 1; }
    echo "built the ThreadSanitizer programs in $build (log $build.log)"
    ;;
  run)
    build=$1 target=$2
    shift 2
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
    exe=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
    [ -n "$exe" ] || { echo "run_under_tsan.sh: $target is not built in $build (the test tsan_build builds it)" >&2; exit 1; }
    exec "$exe" "$@"
    ;;
  *)
    echo "run_under_tsan.sh: build or run, not '$mode'" >&2
    exit 2
    ;;
esac
