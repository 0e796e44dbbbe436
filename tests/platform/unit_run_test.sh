#!/usr/bin/env bash
# The whole unit on this PC: it starts with every simulated device present,
# a key press and a screen shot go through the control tool, and the quit
# timer ends the process cleanly (exit status 4, the quit timer's). The quit
# time leaves room for a slow start of the tool on a busy machine.
# Usage: unit_run_test.sh <corvel executable> <source dir>
# CORVEL_EMULATOR: the command that runs a cross-built executable (words).
set -euo pipefail
corvel=$1
src=$2
root=$(mktemp -d /tmp/corvel-unit-XXXXXX)
log=$root.log
trap 'rm -rf "$root" "$log"' EXIT
export CORVEL_HOST_ROOT=$root
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# shellcheck disable=SC2086 # the emulator's command is words
${CORVEL_EMULATOR:-} "$corvel" quit_sec 30 >"$log" 2>&1 &
pid=$!

fail() {
  echo "FAIL: $*"
  echo "---- unit log (last lines) ----"
  tail -40 "$log" || true
  kill "$pid" 2>/dev/null || true
  exit 1
}

"$src/tools/unitctl" wait 120 || fail "the control channel never answered"
for dev in /dev/fb0 /dev/input/event6 /dev/ttyO4 /dev/ttyO1 /dev/ttyO3 /dev/sonar1 /dev/sonar2 \
           /dev/ainput0 /dev/ainput1 /dev/ainput2 /dev/paddlewheel /dev/buzzer0 \
           /sys/class/backlight/pwm-backlight/brightness /sys/class/pwm/ehrpwm.2:0/run \
           /sys/module/board_am335x_halcyra/parameters/system_id; do
  [ -e "$root$dev" ] || fail "missing $dev"
done
# One run of the tool for all steps: its start is slow on a busy machine.
"$src/tools/unitctl" batch "key menu 150" "key exit" "shot $root/screen.png" >/dev/null ||
  fail "key presses or the screen shot refused"
head -c 8 "$root/screen.png" | od -An -c | grep -q 'P   N   G' || fail "the shot is no PNG"
size=$(stat -c %s "$root/screen.png")
[ "$size" -gt 100 ] || fail "the shot is too small ($size bytes)"

status=0
wait "$pid" || status=$?
[ "$status" -eq 4 ] || fail "the unit ended with status $status, not the quit timer's 4"
grep -q "exit from file" "$log" || fail "no exit line in the log"
[ ! -e "$root/unitctl.sock" ] || fail "the control socket outlived the unit"
echo "unit ran, answered and quit"
