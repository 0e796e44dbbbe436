#!/usr/bin/env bash
# The running unit: a confirmation box is answered through the control tool
# (its answer, restoring the defaults, sets "SRDF"),
# holding power shows the count-down message after 1 s (a shot at 1.5 s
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

"$corvel" quit_sec 60 >"$log" 2>&1 &
pid=$!

fail() {
  echo "FAIL: $*"
  echo "---- unit log (last lines) ----"
  tail -40 "$log" || true
  kill "$pid" 2>/dev/null || true
  exit 1
}

"$src/tools/unitctl" wait 20 || fail "the control channel never answered"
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
def get(key):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        status = run("get", key)
    return out.getvalue().split()[0] if status == 0 and out.getvalue() else None
time.sleep(0.5)
assert get("SRDF") != "1", "defaults restored before the box was answered"
steps = [("shot", root + "/idle.png"), ("key", "east", "150")]
for step in steps:
    assert run(*step) == 0, step
for _ in range(50):
    if get("SRDF") == "1":
        break
    time.sleep(0.1)
assert get("SRDF") == "1", "the box's answer (restore defaults) did not run"
assert run("shot", root + "/answered.png") == 0
# A short press opens the power-key menu; pressed again it closes, so the hold
# that follows shows the count-down alone over what answered.png shows.
assert run("key", "power", "150") == 0
time.sleep(0.5)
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

cmp -s "$root/idle.png" "$root/answered.png" && fail "the screen did not change when the box was answered"
cmp -s "$root/answered.png" "$root/hold.png" && fail "no shut-down message at 1.5 s"

status=0
wait "$pid" || status=$?
[ "$status" -eq 10 ] || fail "the unit ended with status $status, not the shut-down's 10"
grep -q "shut-down (power down)" "$log" || fail "no orderly shut-down in the log"
echo "box answered, count-down shown, unit shut down"
