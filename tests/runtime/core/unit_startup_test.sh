#!/usr/bin/env bash
# The unit's start in a fresh host root, twice side by side: once with the
# identity keys of a finished unit (it must reach the normal run, "CCST" 3)
# and once factory-fresh (no serial number: burn-in, "CCST" 2). Both logs
# must show the entry line of every task and the run message sent to the 25
# mailboxes in their order. The tasks are started in a fixed order, but each
# writes its entry line on its own thread, so the kernel may let a task log
# before the one started just ahead of it: the test waits for each task's
# line and asserts no order between them.
# Usage: unit_startup_test.sh <corvel executable> <source dir>
set -euo pipefail
corvel=$1
src=$2
base=$(mktemp -d /tmp/corvel-startup-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$base"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

fail() {
  echo "FAIL: $*"
  for log in "$base"/*.log; do echo "---- $log"; grep -v "^ *0.000.*MAINTHREAD  " "$log" | tail -30 || true; done
  exit 1
}

start_unit() { # name, seed (1 or 0)
  mkdir -p "$base/$1"
  [ "$2" = 1 ] && "$src/tools/seed_identity.py" "$base/$1"
  # shellcheck disable=SC2086 # the emulator's command is words
  CORVEL_HOST_ROOT=$base/$1 ${CORVEL_EMULATOR:-} "$corvel" quit_sec 600 >"$base/$1.log" 2>&1 &
  pids+=($!)
}

# The state a unit publishes once its start is over: waits out the 12 s
# start-up screen (an EXIT would shorten it, but the wait is what a unit
# left alone does).
await_state() { # name, expected
  local state=""
  for _ in $(seq 1 360); do # three minutes at most: a loaded machine starts slowly
    state=$(CORVEL_HOST_ROOT=$base/$1 "$src/tools/unitctl" get CCST 2>/dev/null | cut -d' ' -f1 || true)
    [ -n "$state" ] && [ "$state" != 1 ] && break
    sleep 0.5
  done
  [ "$state" = "$2" ] || fail "$1: system state '$state', expected $2"
}

# Waits until every task has written its entry line ("[line]T_..._vMain:").
await_entries() { # log, entry functions...
  local log=$1
  shift
  local entry
  local end=$((SECONDS + 180)) # for all of them: a loaded machine starts slowly
  for entry in "$@"; do
    while [ $SECONDS -lt $end ]; do
      grep -q "\]$entry:" "$log" && continue 2
      sleep 0.5
    done
    fail "$log: no entry line of $entry"
  done
}

check_order() { # log, what, expected words...
  local log=$1 what=$2
  shift 2
  local got
  got=$(grep -o "$what" "$log" | sed 's/.*[] ]//' | tr '\n' ' ')
  [ "$got" = "$* " ] || fail "$log: order of $what was: $got"
}

start_unit finished 1
start_unit fresh 0
await_state fresh 2
# The identity is read from the stored settings by the settings task ("CNVR"
# is its mark); a program without that task cannot know it is finished.
if CORVEL_HOST_ROOT=$base/finished "$src/tools/unitctl" get CNVR >/dev/null 2>&1; then
  await_state finished 3
else
  echo "note: no settings task in this program, the seeded unit starts like a fresh one"
  await_state finished 2
fi

for name in finished fresh; do
  log=$base/$name.log
  grep -q "STARTUP: system state" "$log" || fail "$name: no final state logged"
  await_entries "$log" \
    T_UART_vMain T_STARTUP_vMain T_DISPLAY_vMain T_VIEW_vMain T_ADC_vMain T_VIEWKEY_vMain T_NVRAM_vMain \
    T_KEYBOARD_vMain T_MENU_vMain T_INLINETEST_vMain T_TONE_vMain T_INFO_vMain T_ACC_vMain T_MESSAGEBOX_vMain \
    T_SPEED_vMain T_MMC_vMain T_CHART_vMain T_NAV_vMain T_NMEA_vMain T_ALARM_vMain T_BATTERY_vMain T_PCC_vMain \
    T_TEMP_vMain T_N_PING_vMain T_N_PROCESS_vMain T_N_HISTORY_vMain T_BTREMOTE_vMain
  check_order "$log" "run system sent to [A-Z_0-9]*" \
    M_DISPLAY M_KEYB M_MENU M_NVRAM M_VIEWKEY M_VIEW M_COM1A M_INLINETEST M_TONE M_INFO M_ACCESSORY M_SPEED \
    M_CHART M_NAV M_NMEA M_ALARM M_PCCOM M_WTEMP M_BATTERY M_PING M_PROCESS M_HISTORY M_SYSTIME_EDIT \
    M_MESSAGEBOX M_BT_REMOTE
done
echo "both units started in order: normal run and burn-in"
