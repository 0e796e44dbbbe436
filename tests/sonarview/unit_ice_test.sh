#!/usr/bin/env bash
# The running unit switched to ice fishing through the menus: the firmware
# ends with status 25 to change the fishing mode and is started again on the
# same host root, as the board's start script does. It then shows the
# ice-mode note with readable (white) lines; after EXIT the VIEW key steps
# through the ice views the ice transducer offers (60-65: flasher with 2-D,
# flasher with zoom, flasher, 2-D, zoom, big digits), each with a picture,
# the circular flasher (62) among them.
# Usage: unit_ice_test.sh <corvel executable> <source dir> <sonar simulation folder>
set -euo pipefail
corvel=$1
src=$2
sim=$3
# shellcheck source=../support/unit_sonar_root.sh
. "$src/tests/support/unit_sonar_root.sh" ice

drive() { # phase
  python3 - "$src/tools/unitctl" "$root" "$1" <<'PY'
import os, sys, time
tool, root, phase = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(tool)), "..", "tests", "support"))
from unit_drive import MAIN_MENU, MENU_INSIDE, TAB_LEFT_NO_GPS, Unit, decode_png as decode, within  # noqa: E402

unit = Unit(tool, root)
run = unit.run


def value(key):
    code, text = run("get", key)
    if code != 0 or not text.split() or text.split()[-1] != "valid":
        return None
    return int(float(text.split()[0])) & 0xFFFFFFFF


def await_value(key, accept, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        v = value(key)
        if v is not None and accept(v):
            return v
        time.sleep(0.3)
    raise SystemExit("%s: %s stays %r" % (what, key, value(key)))


def shot(name):
    path = "%s/%s.png" % (root, name)
    assert run("shot", path)[0] == 0, "no shot"
    return decode(path)


NO_VIEW, ICE_NOTE = 0xFFFFFFFE, 3
if phase == "open":
    # Open water after the start-up screens (state 3, a sonar view).
    await_value("CCST", lambda v: v == 3, 180, "the start")
    await_value("CVEW", lambda v: 20 <= v < 60, 120, "the first view")
    assert value("SICE") == 0, "the unit starts in ice mode"
    # The Sonar tab, left of Setup; its third line is the fishing mode.
    unit.menu(MAIN_MENU)
    unit.to_tab("Sonar", "west", TAB_LEFT_NO_GPS)
    for _ in range(3):
        unit.key("south", 150, effect=MENU_INSIDE)
    unit.set_by_key("east", "the fishing-mode line to take east", MENU_INSIDE)
    unit.key("east", 150)  # the unit ends to change the fishing mode
elif phase == "ice":
    await_value("SICE", lambda v: v == 1, 180, "the ice mode")
    await_value("CVEW", lambda v: v == ICE_NOTE, 180, "the ice-mode note")
    # The note's middle lines ("This unit is currently in:", "ICE Mode", ...)
    # are white on the note's background, once the note is drawn.
    def white():
        w, h, rows = shot("note")
        middle = [tuple(rows[y][3 * x:3 * x + 3]) for y in range(h - 300, h - 140) for x in range(0, w, 2)]
        return sum(1 for px in middle if min(px) >= 0xE0)

    if not within(120, lambda: white() >= 300, 0.3):
        raise SystemExit("the note's middle lines are not white (%d white pixels)" % white())
    unit.key("exit", 150)
    # "CVEW" first takes the view saved at the last shut-down, which may be a
    # view of open water (the switch to ice fishing ends the unit while its
    # views are still being exchanged); the view task, finding no such view,
    # steps on to the first ice view. The view has settled once "CVEW" names
    # an ice view; one that never comes fails here, and every view VIEW
    # reaches below must be an ice view too.
    view = await_value("CVEW", lambda v: 60 <= v <= 66, 120, "the first ice view after the note")
    seen, pictures = [], {}
    while view not in seen:
        seen.append(view)
        assert 60 <= view <= 66, "view %d is not an ice view (seen %r)" % (view, seen)
        unit.after_pings(35)  # the rebuild and a few new columns
        w, h, rows = shot("view%d" % view)
        counts = {}
        for y in range(0, h, 2):
            line = rows[y]
            for x in range(0, w, 2):
                px = bytes(line[3 * x:3 * x + 3])
                counts[px] = counts.get(px, 0) + 1
        total = sum(counts.values())
        top = max(counts.values())
        pictures[view] = (len(counts), top / total)
        print("view %d: %d colours, the commonest covers %.0f %%" % (view, len(counts), 100.0 * top / total))
        assert len(counts) >= 8 and top / total < 0.97, "view %d is blank" % view
        unit.key("view", 150, effect=lambda: value("CVEW") not in (None, view))
        view = value("CVEW")
        assert view is not None and view != NO_VIEW, "VIEW leads to no view"
    assert 62 in seen, "the circular flasher is not among the views %r" % seen
    assert set(range(60, 66)) <= set(seen), "ice views not reached: %r" % sorted(set(range(60, 66)) - set(seen))
PY
}

start_unit 600
"$src/tools/unitctl" wait 120 >/dev/null || fail "the control channel never answered"
drive open || fail "the switch to ice fishing"

# The firmware ends by itself to change the fishing mode.
status=
for _ in $(seq 1 600); do # at most two minutes
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    break
  fi
  sleep 0.2
done
[ "$status" = 25 ] || fail "the firmware did not end with status 25 (status '$status')"
pid=

start_unit 600
"$src/tools/unitctl" wait 120 >/dev/null || fail "the control channel never answered after the restart"
drive ice || fail "the ice views"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
echo "PASS"
