#!/usr/bin/env bash
# The running unit: the shallow depth alarm. Over a 20 m bottom the depth
# alarm point "SSDA" is set to 15 m through the menu keys, as a user would
# (the Alarms tab needs the advanced user mode, chosen in the Setup tab).
# Raising the bottom to 10 m must put the alarm box on the screen and the
# depth alarm's tones on the buzzer; lowering it to 25 m must take the box
# away; raised again, a key press must dismiss it. After a step of the
# bottom the depth finder takes some seconds to report the new depth, more
# under load, hence the waits of a minute and a half.
# Usage: unit_alarm_test.sh <corvel executable> <source dir> <sonar simulation folder>
set -euo pipefail
corvel=$1
src=$2
sim=$3
# shellcheck source=../support/unit_sonar_root.sh
. "$src/tests/support/unit_sonar_root.sh" alarm
start_unit 900

"$src/tools/unitctl" wait 120 || fail "the control channel never answered"

python3 - "$src/tools/unitctl" "$root" <<'PY' || fail "the depth alarm did not show as it should"
import os, sys, time
tool, root = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(tool)), "..", "tests", "support"))
from unit_drive import MAIN_MENU, MENU_INSIDE, NO_MENU, SETUP_LINES, TAB_LEFT_ADVANCED, Unit, until  # noqa: E402
from unit_drive import decode_png as decode  # noqa: E402

unit = Unit(tool, root)
run, value, key = unit.run, unit.value, unit.key


shots = [0]


def alarm_box():
    """TRUE when a shot shows the alarm box: its amber strip across the top
    of the screen (most of a row of the top 80 in the box's colour)."""
    shots[0] += 1
    path = "%s/shot%d.png" % (root, shots[0])
    if run("shot", path)[0] != 0:
        return False
    w, h, rows = decode(path)
    for y in range(0, 80, 4):
        row = rows[y]
        amber = sum(1 for x in range(0, w, 2)
                    if abs(row[3 * x] - 255) < 12 and abs(row[3 * x + 1] - 186) < 12 and abs(row[3 * x + 2] - 33) < 12)
        if amber * 2 > w * 0.6:
            return path
    return False


def depth_alarm_tones():
    code, text = run("buzzer")
    # The depth alarm's bursts sound at 2500 Hz at the normal pitch.
    return code == 0 and " start 2500" in text


started = time.monotonic()


def note(text):
    print("%5.1f s  %s" % (time.monotonic() - started, text))


# The start-up screens last about 12 s; the menus answer once the unit runs.
# The keys below walk the menus of the full-screen 2-D view (21), which VIEW
# steps to from whichever view the unit starts in.
until("the normal run", 180, lambda: value("CCST") == 3 and value("CVEW") is not None)


def view_21():
    now = value("CVEW")
    if now == 21:
        return True
    key("view", 150, effect=lambda: value("CVEW") != now)
    return False


until("the 2-D view", 180, view_21, 0.1)
note("2-D view")
assert run("depth", "20")[0] == 0
until("the depth near 20 m", 180, lambda: (value("IDEP") or 0) > 17 and value("IDEP") < 28)
note("depth %.1f m" % value("IDEP"))

# The main menu opens on its Setup tab.
unit.menu(MAIN_MENU)
if value("CUSR") != 2:
    unit.menu_line("User Mode", SETUP_LINES, MENU_INSIDE)
    unit.set_by_key("east", "the advanced user mode", lambda: value("CUSR") == 2)
key("exit", effect=MENU_INSIDE)  # back to the tab row: the Alarms tab is now there, left of Sonar
# The tab is read, never counted: a move pressed again on a slow answer may
# be taken twice.
unit.to_tab("Alarms", "west", TAB_LEFT_ADVANCED)
key("south", effect=MENU_INSIDE)  # Depth Alarm, the tab's first line
# Held for 2 s the slider steps by half metres (written on release), then
# single presses reach the point.
unit.set_by_key("east", "the Depth Alarm line to take east", lambda: (value("SSDA") or 0) > 0)
# Well above the shallowest reading over 20 m (its relief runs from the set
# depth to 30 % below) and well below 25 m less the clearing margin of 10 ft.
for _ in range(80):
    point = value("SSDA") or 0
    if point >= 16.5:
        break
    key("east", 2000 if point < 12 else 100, effect=lambda: (value("SSDA") or 0) != point)
point = value("SSDA")
note("depth alarm point %.1f m" % point)
assert point is not None and 16.5 <= point <= 18, point
unit.menu(NO_MENU)
assert not alarm_box(), "an alarm box before the bottom came up"

run("buzzer", "clear")
assert run("depth", "10")[0] == 0
shot = until("the alarm box", 180, alarm_box, 1.0)
note("alarm box on screen: %s" % shot)
until("the depth alarm's tone", 90, depth_alarm_tones)

assert run("depth", "25")[0] == 0
until("the alarm box to go", 180, lambda: not alarm_box(), 1.0)
note("cleared at depth %s" % value("IDEP"))

# Raised again, a key dismisses it.
assert run("depth", "10")[0] == 0
until("the alarm box again", 180, alarm_box, 1.0)
key("exit")
until("the box to go after the key", 90, lambda: not alarm_box(), 0.5)
unit.after_pings(30, "sonar frames over the shallow bottom")
assert not alarm_box(), "the dismissed alarm came back while the bottom stayed shallow"
note("dismissed by a key")
PY

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "PASS"
