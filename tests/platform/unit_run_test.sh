#!/usr/bin/env bash
# The whole unit on this PC: it starts with every simulated device present,
# a key press and a screen shot go through the control tool, and the
# terminate signal ends it (status 2). A second run on the same root is ended
# by the quit timer (status 4, the quit timer's); it runs no steps, so however
# slow the machine, no step races the timer.
# Usage: unit_run_test.sh <corvel executable> <source dir>
# CORVEL_EMULATOR: the command that runs a cross-built executable (words).
set -euo pipefail
corvel=$1
src=$2
root=$(mktemp -d /tmp/corvel-unit-XXXXXX)
log=$root.log
pid=
trap 'if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$root" "$log"' EXIT
export CORVEL_HOST_ROOT=$root
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# shellcheck disable=SC2086 # the emulator's command is words
${CORVEL_EMULATOR:-} "$corvel" >"$log" 2>&1 &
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

# ended WHAT STATUS: waits for the unit's end by WHAT (the signal or the
# quit timer), which must give STATUS and its exit line, and remove the socket.
ended() {
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" -eq "$2" ] || fail "the unit ended with status $status, not the $1's $2"
  grep -q "exit from file .* status $2" "$log" || fail "no exit line in the log"
  [ ! -e "$root/unitctl.sock" ] || fail "the control socket outlived the unit"
}

kill -TERM "$pid"
ended "terminate signal" 2

# shellcheck disable=SC2086
${CORVEL_EMULATOR:-} "$corvel" quit_sec 3 >"$log" 2>&1 &
pid=$!
ended "quit timer" 4
grep -q "quit seconds expired" "$log" || fail "the quit timer's line is missing"
echo "unit ran, answered and quit"
