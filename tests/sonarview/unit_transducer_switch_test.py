#!/usr/bin/env python3
"""A transducer switch by keys in the whole unit: "Connected Transducer"
stepped from 15 to 29, one without "DI Pings", then back to 18, one with
it; the Sonar tab then offers "DI Pings" with both of its choices, as a
unit started with 18 does.

The unit starts in the advanced user mode ("DI Pings" is an advanced line)
with the digital depth source "Auto" (else "DI Pings" offers "2D+DI"
alone). "DI Pings" is the Sonar tab's last line: NORTH from the tab row
reaches it, and EAST there chooses "DI" ("SDIP" 1). Without it the last
line is "Digital Depth Source", where EAST changes "SDDS" instead.

Usage: unit_transducer_switch_test.py <corvel executable> <source dir>
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
import unit_drive  # noqa: E402
from unit_drive import amber  # noqa: E402

# The main menu's tabs in the advanced user mode, without a GPS (where each
# tab's frame begins).
TAB_LEFT = {"Sonar": 253}
# Where the highlight frame's top row lies on the panel's lowest five lines
# (54 pixels a line), and the frame's left edge.
LINE_TOPS = (365, 311, 257, 203, 149)
FRAME_X = 201
# The sonar view, offered by every transducer, which draws no data-box column.
SONAR_VIEW = 21
# "Connected Transducer" is the fifth line from the bottom for transducer 15
# (above "DI DODID Display Frequency", "2D DODID Display Frequency",
# "Digital Depth Source" and "DI Pings").
TRANSDUCER_LINE_TOP = LINE_TOPS[4]


def frame_top(unit):
    """The top row of the main menu's highlight frame, None when none shows."""
    rows = unit.rows(os.path.join(unit.root, "frame.png"))
    if rows is None:
        return None
    tops = [y for y in range(40, 440) if amber(rows[y][3 * FRAME_X:3 * FRAME_X + 3])]
    return min(tops) if tops else None


def sonar_tab_last_line(unit):
    """The main menu open at the Sonar tab, its last line highlighted. It is
    opened over the sonar view: a transducer change may leave a view with
    a data-box column on display, which moves the menu to the right of the
    places the tables above give."""
    unit.menu(unit_drive.NO_MENU)
    unit.to_view(SONAR_VIEW)
    unit.menu(unit_drive.MAIN_MENU)
    unit.to_tab("Sonar", "east", TAB_LEFT)
    unit.key("north", effect=lambda: frame_top(unit) == LINE_TOPS[0])


def main():
    unit = unit_drive.StartedUnit(CORVEL, SRC, "corvel-transducer-switch-", settings=["SUSR=2", "SDDS=0"])
    unit.wait_for_control()
    unit.run("wait", "run", "180")
    unit.until("the normal run", 180, lambda: unit.value("CCST") == 3)
    unit.until("transducer 15", 180, lambda: unit.value("SSTS") == 15)

    sonar_tab_last_line(unit)
    # Up to "Connected Transducer", each step told by where the frame went:
    # a move taken twice on a loaded unit must not pass for two.
    while frame_top(unit) != TRANSDUCER_LINE_TOP:
        now = frame_top(unit)
        if now is None or now < TRANSDUCER_LINE_TOP:
            unit.fail("the highlight went past \"Connected Transducer\" (frame at %r)" % now)
        unit.key("north", effect=lambda: frame_top(unit) not in (None, now))
    for transducer in (17, 18, 29):
        unit.key("east", effect=lambda: unit.value("SSTS") == transducer)
    unit.key("west", effect=lambda: unit.value("SSTS") == 18)

    sonar_tab_last_line(unit)
    unit.key("east", effect=lambda: unit.value("SDIP") == 1 or unit.value("SDDS") != 0)
    if unit.value("SDIP") != 1:
        unit.fail("after 29 then 18 the Sonar tab's last line is not \"DI Pings\": EAST there set \"SDDS\" %r"
                  % unit.value("SDDS"))
    unit.menu(unit_drive.NO_MENU)
    unit.stop()
    print("all checks passed")


main()
