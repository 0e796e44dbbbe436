#!/usr/bin/env python3
"""The route-aware "GoTo Menu" of the running unit, opened by keys and used
to travel a saved route. The root is seeded by nav_fixture (route RTE holds
W01, W02, W01); a GPS sentence pair written here puts the boat on W02 and is
replayed one epoch a second. On the chart view a short press EAST moves the
cursor one step off the boat and, let go, the cursor snaps onto W02; the
express menu's "Go To" then opens the information menu titled "GoTo Menu"
(W02 lies on RTE alone: GoTo Position, Forward from Point, Reverse from
Point, Travel Forward, Travel Reverse, Nav Data). Its "Travel Forward"
closes the menu and travels RTE from its start: "CCRT" names a route,
"INIP" is 1 and the destination "IDWP" is W01.

Usage: unit_nav_goto_menu_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import functools
import os
import subprocess
import sys
import tempfile

CORVEL, FIXTURE, SRC = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, os.path.join(SRC, "tests", "navscreens"))
from unit_drive import ANSWER_LIMIT, EXPRESS_MENU, StartedUnit, amber, within  # noqa: E402
from unit_nav_window_test import fixture_slots  # noqa: E402

INFO_MENU = 9
# W02 of nav_fixture (Mercator 2000, 700) as NMEA degrees and minutes.
W02_LAT, W02_LON = "0000.3798", "00001.0779"
# The information menu's lines, in their priority order, for a waypoint on
# one route that is not travelled.
GOTO_LINES = ["GoTo Position", "Forward from Point", "Reverse from Point", "Travel Forward", "Travel Reverse",
              "Nav Data"]
# The panel's header band takes the top 40 screen rows; its lines are 54
# rows apart below it.
FIRST_LINE_TOP, LINE_ROWS = 39, 54


def checksum(body):
    return functools.reduce(lambda a, c: a ^ ord(c), body, 0)


def sentence(body):
    return "$%s*%02X\r\n" % (body, checksum(body))


def write_gps(path, epochs=900):
    """A receiver standing still on W02: GGA and RMC once a second."""
    with open(path, "w", newline="") as f:
        for i in range(epochs):
            t = "%02d%02d%02d.00" % (10 + i // 3600, i // 60 % 60, i % 60)
            f.write(sentence("GPGGA,%s,%s,N,%s,E,1,08,0.9,10.0,M,0.0,M,," % (t, W02_LAT, W02_LON)))
            f.write(sentence("GPRMC,%s,A,%s,N,%s,E,0.0,0.0,151226,,," % (t, W02_LAT, W02_LON)))


def highlighted_line(unit):
    """The information menu's highlighted line: the first screen row of the
    panel that its amber frame crosses from side to side."""
    rows = unit.rows(os.path.join(unit.root, "goto.png"))
    if rows is None:
        return None
    for y in range(FIRST_LINE_TOP - 4, len(rows)):
        lit = sum(1 for x in range(0, 800, 4) if amber(rows[y][3 * x:3 * x + 3]))
        if lit > 40:
            return (y - FIRST_LINE_TOP + LINE_ROWS // 2) // LINE_ROWS
    return None


def standing_line(unit):
    """highlighted_line() once two reads in a row agree on a line (None
    when no frame stands still). Two reads without a frame are no answer:
    the express menu's frame, still on the screen as the GoTo Menu opens,
    passes for a highlighted line, and the panel follows a frame later."""
    def agreed():
        a, b = highlighted_line(unit), highlighted_line(unit)
        return (a,) if a == b and a is not None else None
    got = within(ANSWER_LIMIT, agreed, 0.1)
    return got[0] if got else None


def main():
    root = tempfile.mkdtemp(prefix="corvel-goto-menu-")
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
    subprocess.run([FIXTURE, root], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    slots = fixture_slots(root, "W01", "W02")
    unit = StartedUnit(CORVEL, SRC, None, root=root)
    run, fail, value, until = unit.run, unit.fail, unit.word, unit.until
    unit.wait_for_control()
    run("key", "exit", "100")
    until("the normal run", 180, lambda: value("CCST") == "3")
    gps = os.path.join(root, "w02.nmea")
    write_gps(gps)
    unit.play(gps, loop=True)
    until("a fix", 180, lambda: value("IPFI") not in (None, "0"))
    unit.to_view(54)

    # The cursor one step off the boat, let go: it snaps onto W02.
    def on_w02():
        if value("ICWP") == str(slots["W02"]):
            return True
        try:
            unit.press("east")
        except SystemExit as err:
            fail(str(err))
        return within(5, lambda: value("ICWP") == str(slots["W02"]), 0.2)
    until("the cursor on W02", 60, on_w02, 0.2)

    try:
        # A GoTo Menu that closed again before the walk, with no key (seen
        # once on a loaded machine, its cause not shown), is opened again,
        # three times at most; one that opens on another line fails.
        for _ in range(3):
            unit.menu(EXPRESS_MENU)
            unit.express_last_line()
            unit.set_by_key("east", "the GoTo Menu", lambda: value("CMNU") == str(INFO_MENU), 15)
            # The panel is drawn a frame after the menu task opened it.
            within(ANSWER_LIMIT, lambda: highlighted_line(unit) is not None, 0.2)
            first = standing_line(unit)
            if first is not None or value("CMNU") == str(INFO_MENU):
                break
            print("the GoTo Menu closed as it opened (CMNU %s): opened again" % value("CMNU"), flush=True)
        if first != 0:
            raise SystemExit("the GoTo Menu opened on line %s" % first)
        want = GOTO_LINES.index("Travel Forward")
        # Each step reads the frame once it stands (two reads agree): a
        # loaded unit may be between two pictures. A starved keyboard task
        # may see a press held into its repeat and move two lines: the walk
        # reads where the frame is and goes on from there, never counts.
        seen = []
        for _ in range(10 * len(GOTO_LINES)):
            now = standing_line(unit)
            seen.append(now)
            if now == want:
                break
            if now is None:
                raise SystemExit("the GoTo Menu closed on the way to Travel Forward")
            unit.press("south" if now < want else "north")
            if within(ANSWER_LIMIT, lambda: highlighted_line(unit) != now, 0.1) is None:
                raise SystemExit("the GoTo Menu's frame stayed on line %d" % now)
        if highlighted_line(unit) != want:
            raise SystemExit("the GoTo Menu's frame never reached Travel Forward (lines %s)" % seen)
        # Carrying out a line closes the menu.
        unit.set_by_key("east", "Travel Forward", lambda: value("CMNU") != str(INFO_MENU), 15)
    except SystemExit as err:
        fail(str(err))
    if not within(ANSWER_LIMIT, lambda: value("INIP") == "1" and value("IDWP") == str(slots["W01"])):
        run("shot", os.path.join(root, "travel.png"))
        fail("RTE not travelled from its start: CMNU %s CCRT %s INIP %s IDWP %s (W01 is %d)"
             % (value("CMNU"), value("CCRT"), value("INIP"), value("IDWP"), slots["W01"]))
    print("GoTo Menu by keys: Travel Forward travels RTE (CCRT %s) towards W01" % value("CCRT"))
    unit.stop()
    unit.remove_root()


if __name__ == "__main__":
    main()
