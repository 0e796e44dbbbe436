#!/usr/bin/env bash
# Builds one test of the tree with ThreadSanitizer in its own build directory
# and runs it. ThreadSanitizer cannot be combined with the AddressSanitizer
# build that the other tests use, so the test gets a build of its own.
# Usage: run_under_tsan.sh <source dir> <build dir> <target> [gtest args...]
set -euo pipefail
src=$1 build=$2 target=$3
shift 3
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCORVEL_SANITIZE=OFF -DCORVEL_WERROR=OFF -DCORVEL_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -O1" "-DCMAKE_C_FLAGS=-fsanitize=thread -O1" \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
# Warnings are the ASan build's business; here only the build's result counts.
cmake --build "$build" --target "$target" -j4 >"$build.log" 2>&1 || { tail -n 40 "$build.log"; exit 1; }
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
exe=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
exec "$exe" "$@"
