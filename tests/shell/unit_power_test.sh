#!/usr/bin/env bash
# The running unit: holding power shows the count-down message after 1 s (a
# shot taken while it is held differs from the screen before the hold), and after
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
${CORVEL_EMULATOR:-} "$corvel" quit_sec 600 >"$log" 2>&1 &
pid=$!

fail() {
  echo "FAIL: $*"
  echo "---- unit log (last lines) ----"
  tail -40 "$log" || true
  kill "$pid" 2>/dev/null || true
  exit 1
}

"$src/tools/unitctl" wait 120 || fail "the control channel never answered"
for _ in $(seq 1200); do # two minutes at most
  grep -q "T_KEYBOARD_vMain" "$log" && break
  sleep 0.1
done

python3 - "$src/tools/unitctl" "$root" <<'PY' || fail "a step of the tool failed"
import contextlib, io, sys, time
tool, root = sys.argv[1], sys.argv[2]
unitctl = {"__name__": "unitctl"}
exec(compile(open(tool).read(), tool, "exec"), unitctl)
run = lambda *args: unitctl["run"](list(args), root)
LIMIT = 120


def shot(path):
    assert run("shot", path) == 0
    return open(path, "rb").read()


def changed(before, path):
    """Waits until the screen differs from before."""
    deadline = time.monotonic() + LIMIT
    while True:
        now = shot(path)
        if now != before or time.monotonic() > deadline:
            return now


# A short press opens the power-key menu; pressed again it closes, so the hold
# that follows shows the count-down alone over the screen before it. Each
# press waits for the screen to answer; the screen behind is the start-up's,
# which stands still.
start = shot(root + "/start.png")
assert run("key", "power", "150") == 0
menu = changed(start, root + "/menu.png")
assert menu != start, "the power key's menu never opened"
assert run("key", "power", "150") == 0
before = changed(menu, root + "/before.png")
assert before != menu, "the power key's menu never closed"
# Held, the key shows the count-down before the unit goes: shots are asked
# for from the press on until one differs from the screen before it.
assert run("press", "power") == 0
hold = changed(before, root + "/hold.png")
# Still held, until the unit has gone (its control channel with it).
deadline = time.monotonic() + LIMIT
while time.monotonic() < deadline:
    with contextlib.redirect_stderr(io.StringIO()):
        if run("raw", "ping") != 0:
            break
    time.sleep(0.1)
run("release", "power")  # the unit may be gone already
PY

cmp -s "$root/before.png" "$root/hold.png" && fail "no shut-down message while the key was held"

status=0
wait "$pid" || status=$?
[ "$status" -eq 10 ] || fail "the unit ended with status $status, not the shut-down's 10"
grep -q "shut-down (power down)" "$log" || fail "no orderly shut-down in the log"
echo "count-down shown, unit shut down"
