#!/usr/bin/env bash
# The unit keeps its flash between runs as the board does: the user mode
# chosen with the keys in one run ended by the quit timer (which lets the
# tasks finish, so the menu stores the mode in "SUSR" and the settings task
# writes it) is the user mode of the next run on the same root
# (tools/unit_root.sh keep), and a fresh root forgets it. A root with another
# stamp of the stored layouts is set aside, not used.
# Usage: unit_keeps_root_test.sh <corvel executable> <source dir> <sonar simulation folder>
set -euo pipefail
corvel=$1
src=$2
sim=$3
base=$(mktemp -d /tmp/corvel-keep-XXXXXX)
root=$base/root
log=$base/unit.log
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$base"' EXIT
export CORVEL_HOST_ROOT=$root
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

fail() {
  echo "FAIL: $*"
  echo "---- unit log (last lines) ----"
  tail -40 "$log" || true
  exit 1
}

start_unit() { # seconds the unit may run
  # shellcheck disable=SC2086 # the emulator's command is words
  ${CORVEL_EMULATOR:-} "$corvel" quit_sec "$1" nodisclaimer >>"$log" 2>&1 &
  pid=$!
  "$src/tools/unitctl" wait 60 >/dev/null || fail "the control channel never answered"
}

stop_unit() { # the terminate signal: nothing is stored
  kill -TERM "$pid"
  wait "$pid" || true
  pid=
}

await_quit() { # the quit timer's end, which stores the settings
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq 4 ] || fail "the unit ended with status $status, not the quit timer's 4"
}

# drive MODE: "set" chooses the advanced user mode with the keys; "expect N"
# checks the user mode of the normal run.
drive() {
  python3 - "$src/tools/unitctl" "$root" "$@" <<'PY'
import os, sys
tool, root, mode = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(tool)), "..", "tests", "support"))
from unit_drive import MAIN_MENU, NO_MENU, SETUP_LINES, Unit, until  # noqa: E402

unit = Unit(tool, root)
value, key = unit.value, unit.key

until("the normal run", 90, lambda: value("CCST") == 3 and value("CUSR") is not None)
if mode == "set":
    assert value("CUSR") == 1, "a fresh unit not in the basic user mode: %s" % value("CUSR")
    # The main menu opens on its Setup tab.
    unit.menu(MAIN_MENU)
    unit.menu_line("User Mode", SETUP_LINES)
    unit.set_by_key("east", "the advanced user mode", lambda: value("CUSR") == 2)
    unit.menu(NO_MENU)
else:
    want = float(sys.argv[4])
    got = value("CUSR")
    assert got == want, "user mode %s, not %s" % (got, want)
PY
}

"$src/tools/unit_root.sh" "$root" "$src" "$sim" fresh
# Room for a slow start and the key presses on a busy machine; the test
# waits for the quit timer's end.
start_unit 75
drive set || fail "the user mode was not chosen"
await_quit

"$src/tools/unit_root.sh" "$root" "$src" "$sim" keep
start_unit 300
drive expect 2 || fail "the kept root lost the user mode"
stop_unit

# Another stamp: as if the root came from a build with other stored layouts.
echo "T_NVRAM_LAYOUT_VERSION 0x1" >"$root/.corvel-layouts"
msg=$("$src/tools/unit_root.sh" "$root" "$src" "$sim" keep 2>&1)
grep -q "cannot read" <<<"$msg" || fail "no message for an unreadable root: $msg"
aside=$(ls -d "$root".old-* 2>/dev/null | head -1)
[ -n "$aside" ] && [ -f "$aside/usr/corvel/nvr_entries.dat" ] || fail "the unreadable root was not set aside"
start_unit 300
drive expect 1 || fail "the new root after setting aside is not a new unit"
stop_unit

"$src/tools/unit_root.sh" "$root" "$src" "$sim" keep
"$src/tools/unit_root.sh" "$root" "$src" "$sim" fresh
start_unit 300
drive expect 1 || fail "a fresh root kept the user mode"
stop_unit
echo "PASS"
