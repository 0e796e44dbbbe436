#!/usr/bin/env python3
"""The view-selection menu of the running unit, opened by a long VIEW press
with a GPS fix (gps-02.nmea played in a loop from its first fix): it offers
the view families Sonar, Track and System, three lines under its title band,
and Track > Track View shows the Track view (54). The press is held until
the unit shows the menu ("CMNU" reads the express menu), whatever the time
a loaded machine takes.

Usage: unit_view_select_test.py <corvel executable> <source dir>
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import ANSWER_LIMIT, EXPRESS_MENU, StartedUnit, amber, within  # noqa: E402

GPS = os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea")
FAMILIES = ["Sonar", "Track", "System"]
# "CMNU" with a family's sub-menu open.
EXPRESS_SUB_MENU = 4
TRACK_VIEW = "54"
# The menu's panel: a 40-row title band (its icon is amber too), then lines
# 54 rows apart; the highlighted line's amber frame crosses x 300 at its top.
TITLE_ROWS, LINE_ROWS, FRAME_X = 40, 54, 300


def highlighted_line(unit):
    """The view-selection menu's highlighted line, None when no frame shows."""
    rows = unit.rows(os.path.join(unit.root, "views.png"))
    if rows is None:
        return None
    for y in range(TITLE_ROWS, TITLE_ROWS + 6 * LINE_ROWS):
        if amber(rows[y][3 * FRAME_X:3 * FRAME_X + 3]):
            return (y - TITLE_ROWS + LINE_ROWS // 2) // LINE_ROWS
    return None


def to_line(unit, index):
    """Walks the open menu to line index, each step waiting for the frame."""
    for _ in range(10):
        now = highlighted_line(unit)
        if now == index:
            return
        unit.key("north" if now is None or now > index else "south",
                 effect=lambda: highlighted_line(unit) not in (now, None))
    raise SystemExit("the view-selection menu never reached line %d" % index)


def main():
    unit = StartedUnit(CORVEL, SRC, "corvel-view-select-")
    run, fail, value, until = unit.run, unit.fail, unit.value, unit.until
    unit.wait_for_control()
    run("key", "exit", "100")
    until("the normal run", 180, lambda: value("CCST") == 3)
    unit.play(GPS, loop=True, steady=True)
    until("a fix from a GPS source", 180, lambda: (value("IPFI") or 0) != 0 and (value("CGPS") or 0) != 0)
    try:
        # An alarm's box would take the press.
        unit.no_alarm()
        if run("press", "view")[0] != 0:
            raise SystemExit("the unit took no VIEW press")
        if within(ANSWER_LIMIT, lambda: value("CMNU") == EXPRESS_MENU, 0.1) is None:
            raise SystemExit("no view-selection menu came with the VIEW key held")
        run("release", "view")
        # North from the first line wraps round to the last: the families
        # counted without reading their texts.
        to_line(unit, 0)
        unit.key("north", effect=lambda: highlighted_line(unit) not in (0, None))
        last = highlighted_line(unit)
        if last != len(FAMILIES) - 1:
            raise SystemExit("the view-selection menu offers %s families, not %s" % (
                None if last is None else last + 1, ", ".join(FAMILIES)))
        to_line(unit, FAMILIES.index("Track"))
        unit.set_by_key("east", "the Track family's views", lambda: value("CMNU") == EXPRESS_SUB_MENU)
        # Its first line is the Track view, the lowest layer of the family.
        unit.set_by_key("east", "the Track view", lambda: unit.word("CVEW") == TRACK_VIEW)
    except SystemExit as err:
        fail(str(err))
    unit.stop()
    unit.remove_root()
    print("the view-selection menu offered %s; Track > Track View showed view %s" % (", ".join(FAMILIES),
                                                                                   TRACK_VIEW))


if __name__ == "__main__":
    main()
