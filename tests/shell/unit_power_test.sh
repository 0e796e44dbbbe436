#!/usr/bin/env bash
# The running unit: a confirmation box is answered through the control tool,
# holding power shows the count-down message, and after 3 s the orderly
# shut-down ends the process with status 10.
# Usage: unit_power_test.sh <corvel executable> <source dir>
set -euo pipefail
corvel=$1
src=$2
root=$(mktemp -d /tmp/corvel-power-XXXXXX)
log=$root.log
trap 'rm -rf "$root" "$log"' EXIT
export CORVEL_HOST_ROOT=$root
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
ctl="$src/tools/unitctl"

"$corvel" quit_sec 60 >"$log" 2>&1 &
pid=$!

fail() {
  echo "FAIL: $*"
  echo "---- unit log (last lines) ----"
  tail -40 "$log" || true
  kill "$pid" 2>/dev/null || true
  exit 1
}

"$ctl" wait 20 || fail "the control channel never answered"
for _ in $(seq 100); do
  grep -q "T_KEYBOARD_vMain" "$log" && break
  sleep 0.1
done
sleep 0.5
"$ctl" shot "$root/idle.png" >/dev/null || fail "no shot"
"$ctl" key east 150 >/dev/null || fail "key refused"
sleep 0.3
"$ctl" shot "$root/answered.png" >/dev/null || fail "no shot"
cmp -s "$root/idle.png" "$root/answered.png" && fail "the screen did not change when the box was answered"

"$ctl" press power >/dev/null || fail "power refused"
sleep 1.5
"$ctl" shot "$root/hold.png" >/dev/null || fail "no shot while power is held"
cmp -s "$root/answered.png" "$root/hold.png" && fail "no shut-down message after 1.5 s"
sleep 2
"$ctl" release power >/dev/null 2>&1 || true

status=0
wait "$pid" || status=$?
[ "$status" -eq 10 ] || fail "the unit ended with status $status, not the shut-down's 10"
grep -q "shut-down (power down)" "$log" || fail "no orderly shut-down in the log"
echo "box answered, count-down shown, unit shut down"
