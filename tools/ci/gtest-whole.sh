#!/usr/bin/env bash
# Runs every GoogleTest program of a build once whole, its cases shuffled
# (those of a single case are left out: ctest ran them whole).
#
# ctest starts each case in a program of its own, so a case that leans on
# what an earlier case left behind (a database key, a queue, a static), or
# one that leaves something that breaks a later one, passes there and fails
# as soon as someone runs the program by hand. Run whole and in random order
# here, such faults show. CI registers the programs whole with ctest instead
# (CORVEL_GTEST_WHOLE=1, see test.sh); this script runs them so from a build
# registered either way, e.g. with other seeds, all at once.
#
# Usage: tools/ci/gtest-whole.sh [build folder] [name regex]
#   build folder         default build/test (built by ./test.sh)
#   name regex           only the programs whose file name matches
#   CORVEL_JOBS          programs run at once (default: all cores)
#   CORVEL_GTEST_SEED    the shuffle's seed, 1..99999 (default 1); a failure
#                        prints the command that repeats it
#   CORVEL_GTEST_TIMEOUT seconds one whole program may take (default 900)
#   CORVEL_GTEST_WHOLE_SKIP a regex of program names left out (said so)
set -euo pipefail
usage() { sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"; }
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  -*) echo "gtest-whole.sh: $1 looks like an option, not a build folder (gtest-whole.sh --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/../.."
build=${1:-build/test}
only=${2:-}
jobs=${CORVEL_JOBS:-$(nproc)}
seed=${CORVEL_GTEST_SEED:-1}
limit=${CORVEL_GTEST_TIMEOUT:-900}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# One line per program, from what ctest registered: the working folder, then
# the command without its --gtest_filter (with the emulator in front in a
# cross build), fields separated by tabs.
(cd "$build" && ctest --show-only=json-v1) >"$logs/tests.json"
python3 -c '
import json, re, sys
only = re.compile(sys.argv[1]) if sys.argv[1] else None
skip = re.compile(sys.argv[2]) if sys.argv[2] else None
seen = {}
for t in json.load(sys.stdin)["tests"]:
    cmd = t.get("command") or []
    if cmd and cmd[-1].startswith("--gtest_filter="):
        prog, cases = tuple(cmd[:-1]), 1
    elif cmd[-2:-1] == ["--gtest_shuffle"] and cmd[-1].startswith("--gtest_random_seed="):
        # Registered whole (CORVEL_GTEST_WHOLE): run it, however many cases.
        prog, cases = tuple(cmd[:-2]), 2
    else:
        continue
    name = prog[-1].rsplit("/", 1)[-1]
    if (only and not only.search(name)) or (skip and skip.search(name)):
        continue
    wd = next((p["value"] for p in t.get("properties", []) if p["name"] == "WORKING_DIRECTORY"), ".")
    seen.setdefault(prog, [wd, 0])[1] += cases
for prog, (wd, cases) in seen.items():
    # A program of one case ran whole under ctest already.
    if cases > 1:
        print("\t".join((wd,) + prog))
' "$only" "${CORVEL_GTEST_WHOLE_SKIP:-}" <"$logs/tests.json" >"$logs/programs"

count=$(wc -l <"$logs/programs")
if [ "$count" -eq 0 ]; then
  echo "gtest-whole: no GoogleTest program registered in $build" >&2
  exit 1
fi
[ -z "${CORVEL_GTEST_WHOLE_SKIP:-}" ] || echo "left out: the programs matching $CORVEL_GTEST_WHOLE_SKIP"
echo "== $count GoogleTest programs of more than one case, each run whole, shuffled with seed $seed ($jobs at once)"

run_one() { # <line of the program list>
  local wd prog name start rc
  IFS=$'\t' read -r -a fields <<<"$1"
  wd=${fields[0]}
  prog=("${fields[@]:1}")
  name=$(basename "${prog[-1]}")
  start=$SECONDS
  rc=0
  (cd "$wd" && timeout -k 10 "$limit" "${prog[@]}" --gtest_shuffle --gtest_random_seed="$seed" \
    >"$logs/$name.log" 2>&1) || rc=$?
  if [ "$rc" -eq 0 ]; then
    printf '%-32s passed   %4d s\n' "$name" $((SECONDS - start))
  else
    printf '%-32s FAILED   %4d s (exit %d)\n' "$name" $((SECONDS - start)) "$rc"
    touch "$logs/$name.failed"
  fi
}
export -f run_one
export logs seed limit
tr '\n' '\0' <"$logs/programs" | xargs -0 -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}

failed=$(cd "$logs" && ls -- *.failed 2>/dev/null | sed 's/\.failed$//' || true)
if [ -n "$failed" ]; then
  for name in $failed; do
    echo "---- $name (last lines; the failed cases first)"
    grep -E '^\[  FAILED  \]' "$logs/$name.log" | sort -u || true
    tail -n 40 "$logs/$name.log"
  done
  echo "gtest-whole: failed run whole with seed $seed: $(echo $failed)" >&2
  echo "repeat one: (cd <its build folder> && ./<program> --gtest_shuffle --gtest_random_seed=$seed)" >&2
  exit 1
fi
echo "gtest-whole: all $count programs passed whole, seed $seed"
