#!/usr/bin/env bash
# The running unit with a GPS and the down-imaging transducer it starts
# with: once the chart views are there, "Chart/Sonar/Down Combo View" is
# made visible in the main menu's Views tab, and VIEW then reaches the chart
# view with the 2-D picture stacked over the down-looking one (53). Its
# right pane shows both pictures with the divider between them.
# Usage: unit_stacked_test.sh <corvel executable> <source dir> <sonar simulation folder>
set -euo pipefail
corvel=$1
src=$2
sim=$3
# shellcheck source=../support/unit_sonar_root.sh
. "$src/tests/support/unit_sonar_root.sh" stacked
replay=
trap 'if [ -n "$replay" ]; then kill "$replay" 2>/dev/null || true; fi
      if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi; rm -rf "$root" "$log"' EXIT

start_unit 900
"$src/tools/unitctl" wait 120 >/dev/null || fail "the control channel never answered"
# From the recording's first fix on, each pass too: at a wrap to its start
# without a fix the unit would show its "No GPS Position Fix" note, which
# takes the next key.
gps=$(python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import unit_drive
print(unit_drive.steady_recording(sys.argv[2], sys.argv[3]))' \
  "$src/tests/support" "$src/tests/serial/data/gps-02.nmea" "$root/steady-gps-02.nmea")
python3 "$src/tools/nmea_replay.py" "$gps" --root "$root" --loop >/dev/null 2>&1 &
replay=$!

python3 - "$src/tools/unitctl" "$root" "$log" <<'PY' || fail "the stacked chart view"
import os, sys, time
tool, root, log = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(tool)), "..", "tests", "support"))
from unit_drive import MAIN_MENU, MENU_INSIDE, NO_MENU, Unit, decode_png, until, within  # noqa: E402

STACKED = 53
unit = Unit(tool, root)
run, value = unit.run, unit.value

until("the normal run", 60, lambda: value("CCST") == 3 and (value("CVEW") or 0) >= 20)
# The navigation task registers the combination views once the GPS is seen.
until("the stacked view's registration", 90,
      lambda: "register Chart/2D/DI view" in open(log, errors="replace").read())
assert value("SVC1") == 0, "the stacked view is visible before it was chosen"

# The Views tab, east of Setup, where the main menu opens. Each line is a
# view's Hidden/Visible choice: east makes a hidden view visible (a visible
# one does not change). Its lines reach further down the panel than the
# Setup tab's.
PANEL = (MENU_INSIDE[0], 0, MENU_INSIDE[2], 440)
unit.menu(MAIN_MENU)
unit.to_tab("Views", "east")


# Each line is looked at once: SOUTH to it, then EAST, whose answer is read
# before the next key. A changed panel is a view made visible (its value
# written before the panel is drawn again); the bad click is a line that was
# visible already. A view made visible that is not ours stays so: taken back
# with WEST, a late answer to EAST on our own line would be taken back too.
walk = []
for line in range(30):
    if value("SVC1") == 1:
        break
    unit.key("south", effect=PANEL)
    # A loaded unit may draw the move over more than one frame: the panel is
    # let stand still before EAST, or the rest of the move's drawing would
    # pass for EAST's answer.
    unit.settled(os.path.join(root, "line.png"), PANEL, strict=False)
    before = unit.area(PANEL)
    if not unit.answer("east", lambda: value("SVC1") == 1 or unit.area(PANEL) != before):
        walk.append("%d refused %r" % (line, unit.tones()[-4:]))
        continue
    if value("SVC1") == 1:
        break
    walk.append("%d changed" % line)
else:
    unit.run("shot", os.path.join(root, "views.png"))
    raise SystemExit("no line of the Views tab sets SVC1: %s" % "; ".join(walk))
unit.menu(NO_MENU)

seen = []
while value("CVEW") != STACKED:
    view = value("CVEW")
    if view in seen:
        raise SystemExit("VIEW never reaches %d (views %r)" % (STACKED, seen))
    seen.append(view)
    # The first press may reach the menu that is still closing: pressed
    # again only when neither the view changed nor a click came.
    unit.set_by_key("view", "the view after %s" % view, lambda: value("CVEW") not in (None, view))

# The sonar pane is right of the chart. Drawn, it has the divider: its two
# middle rows (239 and 240 from the top) one colour across the pane, the
# rows beside them another; and a picture in each half.
def pane():
    path = os.path.join(root, "stacked.png")
    assert run("shot", path)[0] == 0, "no shot"
    return decode_png(path)[2]


def colours(rows, top):
    return len({bytes(rows[y][3 * x:3 * x + 3]) for y in range(top, top + 236, 3) for x in range(500, 760, 3)})


def stacked_drawn():
    rows = pane()
    line = lambda y: {bytes(rows[y][3 * x:3 * x + 3]) for x in range(500, 760)}  # noqa: E731
    middle, beside = line(239) | line(240), line(238) | line(241)
    drawn = len(middle) == 1 and len(beside) == 1 and middle != beside
    return drawn and colours(rows, 0) >= 6 and colours(rows, 242) >= 6


if not within(30, stacked_drawn, 0.3):
    rows = pane()
    raise SystemExit("the stacked pane is not drawn (%d and %d colours in its halves)"
                     % (colours(rows, 0), colours(rows, 242)))
print("views on the way: %r, then %d" % (seen, STACKED))
PY

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=
echo "PASS"
