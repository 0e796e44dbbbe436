#!/usr/bin/env bash
# A new unit starts on the DI view, every time: the unit is started anew
# (default 20 times) and left alone, and once the view key task has
# set the first view, "CVEW" must be the DI view (23) and the view task must
# not have stepped on to a view of its own (its log line for that step).
# Usage: unit_first_view_test.sh <corvel executable> <source dir> [starts]
set -euo pipefail
corvel=$1
src=$2
starts=${3:-20}
base=$(mktemp -d /tmp/corvel-first-view-XXXXXX)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; [ -n "${CORVEL_KEEP:-}" ] || rm -rf "$base"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

fail() {
  echo "FAIL: $*"
  grep -v "^ *0.000.*MAINTHREAD  " "$base/unit.log" | tail -30 || true
  exit 1
}

for n in $(seq "$starts"); do
  rm -rf "$base/root"
  mkdir -p "$base/root"
  "$src/tools/seed_identity.py" "$base/root" >/dev/null
  # shellcheck disable=SC2086 # the emulator's command is words
  CORVEL_HOST_ROOT=$base/root ${CORVEL_EMULATOR:-} "$corvel" quit_sec 120 >"$base/unit.log" 2>&1 &
  pid=$!
  export CORVEL_HOST_ROOT=$base/root
  "$src/tools/unitctl" wait 60 >/dev/null || fail "start $n: the control channel never answered"
  # Untouched, the splash ends after its time-out and the normal run starts.
  for _ in $(seq 900); do
    grep -q "s_vWriteView: update CVEW" "$base/unit.log" && break
    sleep 0.1
  done
  grep -q "s_vWriteView: update CVEW to 23" "$base/unit.log" || fail "start $n: the view key task set no DI view"
  # A step of the view task away from the start-up screen comes within a
  # frame of the view key task's write, and shows in the log.
  for _ in $(seq 300); do
    [ "$("$src/tools/unitctl" get CVEW 2>/dev/null | cut -d' ' -f1 || true)" = 23 ] && break
    sleep 0.1
  done
  view=$("$src/tools/unitctl" get CVEW | cut -d' ' -f1 || true)
  ! grep -q "T_VIEW_vSetNextBackgroundLayer: update CVEW" "$base/unit.log" ||
    fail "start $n: the view task chose a view of its own at start (CVEW $view)"
  [ "$view" = 23 ] || fail "start $n: first view $view, not the DI view 23"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
done
echo "the DI view was the first view in $starts of $starts starts"
