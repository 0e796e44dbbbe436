#!/usr/bin/env bash
# Runs tests again and again on a few cores that busy processes keep loaded,
# as a shared CI machine does, and counts the failures per test: a test that
# fails here waits for a time where it should wait for an event.
#
# Usage: tools/ci/stress.sh [options] [ctest selection, default -R ^unit_]
#   -n ROUNDS   runs of the selection (default 3)
#   -c CORES    cores the tests and the load are pinned to (default 2)
#   -m LOAD     busy processes on those cores (default 4 x CORES)
#   -j JOBS     tests run at once (default 2 x CORES: ./test.sh runs two
#               whole-unit tests per core at once)
#   -b BUILD    the built test tree (default build/test; build it first with
#               ./test.sh or cmake --build)
# The selection is any ctest filter: -L nav-dialogs, -R 'unit_(plotter|nav)'.
# The load is stress-ng's CPU workers (tools/deps/stress.txt), or a shell
# loop per process where stress-ng is missing. The cores are the last CORES
# of the machine unless CORVEL_STRESS_CPUS names them (e.g. "2,3").
# Exit status: 0 when every run of every test passed.
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=3 cores=2 load= jobs= build=build/test
while [ $# -gt 0 ]; do
  case $1 in
    -n) rounds=$2 ;;
    -c) cores=$2 ;;
    -m) load=$2 ;;
    -j) jobs=$2 ;;
    -b)
      case ${2:-} in
        -* | '') echo "stress.sh: -b takes a build folder, not '${2:-}' (stress.sh --help)" >&2; exit 2 ;;
      esac
      build=$2
      ;;
    -h | --help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) break ;; # the ctest selection
  esac
  shift 2
done
[ $# -gt 0 ] || set -- -R '^unit_'
load=${load:-$((4 * cores))}
jobs=${jobs:-$((2 * cores))}
[ -f "$build/CTestTestfile.cmake" ] || { echo "stress.sh: no test tree in $build (./test.sh builds it)" >&2; exit 2; }

all=$(nproc --all)
if [ -n "${CORVEL_STRESS_CPUS:-}" ]; then
  cpus=$CORVEL_STRESS_CPUS
elif [ "$cores" -ge "$all" ]; then
  cpus=0-$((all - 1))
else
  cpus=$((all - cores))-$((all - 1))
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
out=$(mktemp -d /tmp/corvel-stress-XXXXXX)
loaders=()
stop_load() {
  local p
  for p in "${loaders[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${loaders[@]}"; do wait "$p" 2>/dev/null || true; done
  loaders=()
}
trap stop_load EXIT

if command -v stress-ng >/dev/null; then
  taskset -c "$cpus" stress-ng --cpu "$load" --cpu-method int64 --quiet >/dev/null 2>&1 &
  loaders+=($!)
else
  for _ in $(seq "$load"); do
    taskset -c "$cpus" bash -c 'while :; do :; done' &
    loaders+=($!)
  done
fi
echo "stress: $rounds round(s) of ctest $* on cores $cpus, $load busy processes, $jobs test(s) at once; logs in $out"

started=$SECONDS
for round in $(seq "$rounds"); do
  t0=$SECONDS
  taskset -c "$cpus" ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" >"$out/round-$round.log" 2>&1 || true
  echo "round $round: $((SECONDS - t0)) s, $(grep -c ' Passed ' "$out/round-$round.log" || true) passed," \
    "$(grep -cE '\*\*\*|Failed|Not Run|Timeout' <(grep -E '^ *[0-9]+/[0-9]+ Test' "$out/round-$round.log") || true) failed"
done
stop_load

# Per test: runs, failures and the longest run, from ctest's result lines
# ("  3/12 Test  #41: unit_nav_test ......   Passed   85.12 sec").
status=0
python3 - "$out" "$rounds" <<'PY' || status=$?
import glob, re, sys
out, rounds = sys.argv[1], int(sys.argv[2])
line = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\s*(.*?)\s+([\d.]+) sec")
tests = {}
for path in sorted(glob.glob(out + "/round-*.log")):
    for text in open(path, errors="replace"):
        m = line.match(text)
        if m:
            name, result, sec = m.group(1), m.group(2).strip("* "), float(m.group(3))
            t = tests.setdefault(name, [0, 0, 0.0, []])
            t[0] += 1
            if result != "Passed":
                t[1] += 1
                t[3].append(result)
            t[2] = max(t[2], sec)
width = max([len(n) for n in tests] + [4])
print("%-*s  runs  failed  longest" % (width, "test"))
for name in sorted(tests):
    runs, failed, longest, why = tests[name]
    print("%-*s  %4d  %6d  %6.1f s%s" % (width, name, runs, failed, longest, ("  " + ", ".join(why)) if why else ""))
bad = sum(t[1] for t in tests.values())
missing = sum(rounds - t[0] for t in tests.values())
print("%d test(s), %d run(s), %d failure(s)" % (len(tests), sum(t[0] for t in tests.values()), bad))
sys.exit(1 if bad or missing or not tests else 0)
PY
echo "stress: $((SECONDS - started)) s in all"
exit $status
