#!/usr/bin/env bash
# The running unit: holding power shows the count-down message after 1 s (a shot at 1.5 s
# differs from the screen before the hold), and after
# 3 s the orderly shut-down ends the process with status 10. The steps run
# in one process of the tool, so that its slow start does not shift them.
# Usage: unit_power_test.sh <corvel executable> <source dir>
set -euo pipefail
corvel=$1
src=$2
root=$(mktemp -d /tmp/corvel-power-XXXXXX)
log=$root.log
trap 'rm -rf "$root" "$log"' EXIT
export CORVEL_HOST_ROOT=$root
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

# shellcheck disable=SC2086 # the emulator's command is words
${CORVEL_EMULATOR:-} "$corvel" quit_sec 60 >"$log" 2>&1 &
pid=$!

fail() {
  echo "FAIL: $*"
  echo "---- unit log (last lines) ----"
  tail -40 "$log" || true
  kill "$pid" 2>/dev/null || true
  exit 1
}

"$src/tools/unitctl" wait 120 || fail "the control channel never answered"
for _ in $(seq 100); do
  grep -q "T_KEYBOARD_vMain" "$log" && break
  sleep 0.1
done

python3 - "$src/tools/unitctl" "$root" <<'PY' || fail "a step of the tool failed"
import contextlib, io, sys, time
tool, root = sys.argv[1], sys.argv[2]
unitctl = {"__name__": "unitctl"}
exec(compile(open(tool).read(), tool, "exec"), unitctl)
run = lambda *args: unitctl["run"](list(args), root)
time.sleep(0.5)
# A short press opens the power-key menu; pressed again it closes, so the hold
# that follows shows the count-down alone over the screen before it.
assert run("key", "power", "150") == 0
time.sleep(0.5)
assert run("key", "power", "150") == 0
time.sleep(0.5)
assert run("shot", root + "/before.png") == 0
assert run("press", "power") == 0
start = time.monotonic()
time.sleep(1.5)
# The unit takes the picture when the request arrives; encoding and sending
# it may take long on a busy machine, asking for it must not.
asked = time.monotonic() - start
assert run("shot", root + "/hold.png") == 0
assert asked < 2.8, "the shot at 1.5 s was asked for only at %.1f s" % asked
time.sleep(2.0)
run("release", "power")  # the unit may be gone already
PY

cmp -s "$root/before.png" "$root/hold.png" && fail "no shut-down message at 1.5 s"

status=0
wait "$pid" || status=$?
[ "$status" -eq 10 ] || fail "the unit ended with status $status, not the shut-down's 10"
grep -q "shut-down (power down)" "$log" || fail "no orderly shut-down in the log"
echo "count-down shown, unit shut down"
