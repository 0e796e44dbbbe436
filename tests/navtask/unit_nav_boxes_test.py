#!/usr/bin/env python3
"""The running unit's navigation data boxes while it navigates. The unit
starts with the data-box column on ("Digital Readouts" = "Boxes") and the
navigation boxes chosen in its fourth and fifth places: "XTE/Distance" and
"WPTnext/TTG/DTG". gps-02.nmea is played into the GPS port in a loop from
its first fix, the
Track view (54) chosen with VIEW, the cursor moved east of the boat and "Go
To" > "GoTo Position" chosen in the express menu. Then both boxes show
numbers, not "---": the cross-track error and the distance to go in the first,
the distance to go in the second. A number is told from "---" by its height:
digits of the box font stand some 20 pixels tall, the dashes 3.

Usage: unit_nav_boxes_test.py <corvel executable> <source dir>
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import NO_MENU, StartedUnit, within  # noqa: E402

GPS = os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea")


def fcid(name):
    """A database key as the unit stores it: its first character lowest."""
    return sum(ord(c) << (8 * i) for i, c in enumerate(name))


# "SDBO" 2: the column. The navigating column's places are "SC50" to "SC54",
# 96 pixels tall each, at the screen's left edge, 160 pixels wide.
SETTINGS = ["SDBO=2", "SC53=%d" % fcid("QCTD"), "SC54=%d" % fcid("QDTG")]
BOX_HEIGHT, COLUMN_WIDTH = 96, 160
XTE_BOX, WAYPOINT_BOX = 3, 4

# Where each box writes its numbers: rows within the box, left of its right-
# aligned labels. "XTE/Distance": the error over the distance to go, a half
# each; "WPTnext/TTG/DTG": the time to go at the top (it reads "---" while the
# boat does not close on the waypoint), the distance to go at the bottom.
NUMBERS = {
    "XTE": (XTE_BOX, 4, 48),
    "XTE/Distance DTG": (XTE_BOX, 52, 96),
    "WPTnext DTG": (WAYPOINT_BOX, 62, 96),
}
TALL = 12   # rows with ink: digits stand taller than this, "---" lower


def ink_rows(rows, box, top, bottom):
    """How many rows of a box's band hold white ink left of x 100."""
    y0 = box * BOX_HEIGHT
    return sum(1 for r in rows[y0 + top:y0 + bottom]
               if any(min(r[3 * x:3 * x + 3]) > 200 for x in range(4, 100)))


def main():
    unit = StartedUnit(CORVEL, SRC, "corvel-boxes-", settings=SETTINGS)
    value, word = unit.value, unit.word
    unit.wait_for_control()
    unit.run("key", "exit", "100")
    unit.until("the normal run", 180, lambda: word("CCST") == "3")
    unit.play(GPS, loop=True, steady=True)
    unit.until("a fix", 180, lambda: word("IPFI") not in (None, "0"))

    unit.to_view(54)
    # The cursor some hundred metres east of the boat, then navigation to it.
    unit.cursor_east_of_boat()
    try:
        unit.go_to_position(lambda: (value("INIP") or 0) != 0)
        unit.menu(NO_MENU)
    except SystemExit as err:
        unit.fail(str(err))

    path = os.path.join(unit.root, "boxes.png")
    heights = {}

    def numbers_shown():
        rows = unit.rows(path)
        if rows is None:
            return False
        heights.update((name, ink_rows(rows, *band)) for name, band in NUMBERS.items())
        return all(h >= TALL for h in heights.values())
    if within(120, numbers_shown, 0.5) is None:
        unit.fail("the navigation boxes show no numbers: rows of ink %s (picture %s)" % (heights, path))
    print("navigating: %s rows of ink; IXTE %s, IDTG %s" % (heights, word("IXTE"), word("IDTG")))
    unit.stop()
    unit.remove_root()


main()
