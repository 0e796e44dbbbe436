#!/usr/bin/env bash
# The start-up screens of the running unit, compared with their reviewed
# pictures in png/ (tests/runtime/core/png_compare.py states the tolerance):
# the splash, the start-up menu, and the system-status view chosen from it.
# A second unit, left on its splash, is sent EXIT: it must start the system
# at once, long before the 12 s start-up time-out.
# Regenerate the pictures: CORVEL_REGENERATE_PNG=1 ctest -R unit_startup_screens
# (from the build folder), then look at them.
# Usage: unit_startup_screens_test.sh <corvel executable> <source dir>
set -euo pipefail
corvel=$1
src=$2
here=$src/tests/runtime/core
base=$(mktemp -d /tmp/corvel-screens-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$base"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

fail() {
  echo "FAIL: $*"
  for log in "$base"/*.log; do echo "---- $log"; grep -v "^ *0.000.*MAINTHREAD  " "$log" | tail -30 || true; done
  exit 1
}

start_unit() { # name
  mkdir -p "$base/$1"
  "$src/tools/seed_identity.py" "$base/$1"
  # shellcheck disable=SC2086 # the emulator's command is words
  CORVEL_HOST_ROOT=$base/$1 ${CORVEL_EMULATOR:-} "$corvel" quit_sec 600 >"$base/$1.log" 2>&1 &
  pids+=($!)
  CORVEL_HOST_ROOT=$base/$1 "$src/tools/unitctl" wait 120 || fail "$1: the control channel never answered"
  # The start-up task takes keys once the keyboard task is up and the menus
  # are registered (the menu task comes last).
  for _ in $(seq 1200); do # two minutes at most
    grep -q "T_MENU_vMain" "$base/$1.log" && grep -q "heading for system state" "$base/$1.log" && return
    sleep 0.1
  done
  fail "$1: the start-up never reached its screen"
}

ctl() { # name, command...
  local name=$1
  shift
  CORVEL_HOST_ROOT=$base/$name "$src/tools/unitctl" "$@"
}

same() { # shot, reviewed name
  "$here/png_compare.py" "$1" "$here/png/$2.png" || fail "$2 differs"
}

# The unit is started by one process of the control tool, which then takes
# the steps: the start-up's time-outs run from the unit's start, and a busy
# machine's slow start of a further program must not spend them. The splash
# is on the page once the start-up task reached its screen; MENU goes right
# after its shot, and each key waits for the unit's answer ("CVEW", the
# menu's picture), never for a time. Those time-outs run on the unit's clock
# (12 s on the splash, 5 s in the menu), and a unit starved by a busy machine
# may still pass one between two keys: the start-up then moves on, the tool
# ends with status 3, and the unit is started again.
for attempt in 1 2 3; do
  rm -rf "$base/screens"
  mkdir -p "$base/screens"
  "$src/tools/seed_identity.py" "$base/screens"
  status=0
  python3 - "$src/tools/unitctl" "$base/screens" "$base" "$src/tests/support" "$corvel" <<'PY' || status=$?
import os, subprocess, sys, time
tool, root, out, support, corvel = sys.argv[1:6]
sys.path.insert(0, support)
from unit_drive import ANSWER_LIMIT, Unit, within
WHOLE_SCREEN = (0, 0, 800, 480)
log_path = out + "/screens.log"
with open(log_path, "w") as log:
    unit = subprocess.Popen(os.environ.get("CORVEL_EMULATOR", "").split() + [corvel, "quit_sec", "600"],
                            stdout=log, stderr=log, env=dict(os.environ, CORVEL_HOST_ROOT=root))
with open(out + "/screens.pid", "w") as f:
    f.write("%d\n" % unit.pid)
u = Unit(tool, root)
if within(120, lambda: u.run("wait", "1")[0] == 0, 0.05) is None:
    sys.exit("screens: the control channel never answered")
# The start-up task takes keys once the keyboard task is up and the menus
# are registered (the menu task comes last).
def on_its_screen():
    with open(log_path, errors="replace") as f:
        text = f.read()
    return "T_MENU_vMain" in text and "heading for system state" in text
if within(120, on_its_screen, 0.05) is None:
    sys.exit("screens: the start-up never reached its screen")
# The splash once two shots agree: the start-up reaches its screen before
# the display task has drawn all of it.
splash = u.settled(out + "/splash.png", limit=ANSWER_LIMIT, pause=0.05, strict=False)
assert splash is not None
# The menu's picture replacing the splash is its answer (one shot of it:
# two that agree would cost the menu's time-out on a busy machine).
if not u.start_up_key("menu", lambda: u.rows(out + "/now.png") not in (None, splash)):
    sys.exit(3)
if u.value("CVEW") != 2:
    sys.exit(3 if u.value("CCST") != 1 else "MENU did not open the start-up menu")
assert u.run("shot", out + "/menu.png")[0] == 0
# Each step down redraws the menu.
if not all(u.start_up_key(key, WHOLE_SCREEN) for key in ("south", "south")):
    sys.exit(3)
if not u.start_up_key("east", lambda: u.value("CVEW") == 151 and u.value("CCST") == 7):
    sys.exit(3)
u.settled(out + "/status.png", limit=ANSWER_LIMIT, strict=False)
PY
  [ -s "$base/screens.pid" ] && pids+=("$(cat "$base/screens.pid")")
  rm -f "$base/screens.pid"
  [ "$status" = 0 ] && break
  [ "$status" = 3 ] || fail "a step of the tool failed"
  echo "start $attempt: the start-up timed out before System Status; started again"
  # The unit is the tool's child, not this shell's: its end is looked for.
  kill "${pids[-1]}" 2>/dev/null || true
  for _ in $(seq 600); do kill -0 "${pids[-1]}" 2>/dev/null || break; sleep 0.1; done
  [ "$attempt" != 3 ] || fail "three starts timed out before System Status"
done
[ "$(ctl screens get CCST | cut -d' ' -f1)" = 7 ] || fail "System Status did not give state 7"
# The page's readings (the supply's voltage, the temperature box) come with
# the analog inputs' first reading in this state, and a loaded unit may draw
# them after the page stood still: the page is shot again until it is as
# reviewed, for two minutes at most; the last shot is the one compared.
for _ in $(seq 120); do
  "$here/png_compare.py" "$base/status.png" "$here/png/startup_system_status.png" >/dev/null && break
  sleep 1
  ctl screens shot "$base/status.png" >/dev/null || fail "no shot of System Status"
done
same "$base/splash.png" startup_splash
same "$base/menu.png" startup_menu
same "$base/status.png" startup_system_status
echo "splash, start-up menu and system status as reviewed"

start_unit quick
# EXIT on the splash: the normal run starts at once. The log's clock (seconds
# since the process began) shows it was the key, not the 12 s time-out.
ctl quick key exit 100 >/dev/null
state=""
for _ in $(seq 600); do
  state=$(ctl quick get CCST 2>/dev/null | cut -d' ' -f1 || true)
  [ -n "$state" ] && [ "$state" != 1 ] && break
  sleep 0.2
done
[ "$state" = 3 ] || fail "EXIT on the splash: state '$state', expected 3"
# The 12 s time-out is armed just before the display task starts.
armed=$(grep -m1 "T_DISPLAY_vMain" "$base/quick.log" | awk '{print $2}')
at=$(grep -m1 "STARTUP: system state" "$base/quick.log" | awk '{print $2}')
awk -v t="$at" -v a="$armed" 'BEGIN { exit !(t - a < 11.0) }' ||
  fail "the system started $at s after its start, the time-out was armed at $armed s: not EXIT"
echo "EXIT on the splash started the normal run at $at s (time-out armed at $armed s)"
