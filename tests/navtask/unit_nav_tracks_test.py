#!/usr/bin/env python3
"""The running unit's track-look dialogs, driven by keys: with gps-02.nmea
played the Nav tab appears; its "Saved Tracks Defaults" line opens the
defaults dialog (its picture compared with the reviewed png/nav_tracks_defaults.png,
at most 1 % of the pixels off by more than 24 in a channel), the style goes
to a line, the colour west through the colours to "Random", and Save stores
"SNRC" 16 with a drawn colour "SNDC" of 0 to 14. Then "Current Track" >
"Appearance" hidden and saved stores "SCTV" 0.

Regenerate the picture with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_tracks_test
(run from the build folder), then look at it before committing.

Usage: unit_nav_tracks_test.py <corvel executable> <source dir>
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
PNG_DIR = os.path.join(HERE, "png")
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import (ANSWER_LIMIT, MAIN_MENU, MENU_BOX, NO_MENU, StartedUnit, amber, crop, decode_png,  # noqa: E402
                        differs, write_png)

NAV_LINES = ["Saved Tracks Defaults", "Waypoint Settings", "Current Track", "Waypoints, Routes, Tracks"]
# The dialogs open centred right of the data-box column (none on the sonar
# view the unit starts on): left edge 195, title bar from y 92, rows of 54
# pixels from y 131, the highlighted one framed in amber from x 196 (left of
# the main menu, so that only the dialog's frame lies on that column). The
# sonar picture changes behind everything else, so a key's effect is looked
# for inside the dialog only.
FRAME_X = 196
ROWS_TOP = 131
ROW = 54
# The defaults dialog as it opens: title bar and three rows.
DEFAULTS = (195, 92, 410, 204)


def main():
    unit = StartedUnit(CORVEL, SRC, "corvel-tracks-")
    fail, value, until = unit.fail, unit.word, unit.until
    unit.wait_for_control()

    def step(name, what, check, limit=15):
        try:
            unit.set_by_key(name, what, check, limit)
        except SystemExit as err:
            fail(str(err))

    def dialog_row():
        """The dialog's highlighted row, None while no dialog shows."""
        rows = unit.rows(os.path.join(unit.root, "dialog.png"))
        for y in range(ROWS_TOP, 480):
            if amber(rows[y][3 * FRAME_X:3 * FRAME_X + 3]):
                return (y - ROWS_TOP) // ROW
        return None

    def key(name):
        """A key in the open dialog, waiting for its highlight to move or the
        highlighted row to change."""
        row = dialog_row()
        region = (FRAME_X, ROWS_TOP + ROW * (row or 0), 408, ROW)
        try:
            before = unit.press(name, ahead=lambda again: unit.area(region))[1]
        except SystemExit as err:
            fail(str(err))
        until("the dialog to answer %s" % name, ANSWER_LIMIT,
              lambda: dialog_row() != row or unit.area(region) != before, 0.1)

    until("the normal run", 180, lambda: value("CCST") == "3" and int(value("CVEW") or 0) >= 20)
    unit.play(os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea"), loop=True, steady=True)
    until("the GPS detection", 180, lambda: value("QTTG") is not None)

    # The Nav tab is left of the Setup tab the main menu opens on. It is told
    # by its icon, never counted: on a loaded unit a move pressed again may
    # be taken twice, and WEST then goes on round the tabs.
    try:
        unit.menu(MAIN_MENU)
        unit.set_by_key("west", "the Nav tab", unit.nav_tab_shown)
        unit.menu_line("Saved Tracks Defaults", NAV_LINES)
    except SystemExit as err:
        fail(str(err))
    step("east", "the track defaults", lambda: dialog_row() == 0)
    compare(unit, "nav_tracks_defaults.png", DEFAULTS)

    # Visibility, Style (breadcrumbs by default: a line brings the Color
    # row), Color from 0 west to "Random", Save.
    key("south")
    key("east")
    key("south")
    for _ in range(16):
        key("west")
    key("south")
    step("east", "the saved defaults", lambda: value("SNRC") == "16")
    colour = int(value("SNDC"))
    if not 0 <= colour <= 14:
        fail("a random colour of %d, not 0 to 14" % colour)
    unit.menu(NO_MENU)

    # Current Track > Appearance (the third action while the track is
    # logged: Save, Clear, Appearance, Stop): hidden, then Save. The main
    # menu opens again on the Nav tab.
    try:
        unit.menu(MAIN_MENU)
        unit.menu_line("Current Track", NAV_LINES)
    except SystemExit as err:
        fail(str(err))
    step("east", "the current track's actions", MENU_BOX)
    for _ in range(2):
        try:
            unit.key("south", effect=MENU_BOX)
        except SystemExit as err:
            fail(str(err))
    step("east", "the current track's looks", lambda: dialog_row() == 0)
    key("west")
    key("south")
    step("east", "the hidden current track", lambda: value("SCTV") == "0")
    unit.stop()
    unit.remove_root()
    print("track defaults with a random colour %d, current track hidden" % colour)


def compare(unit, name, region):
    try:
        unit.no_alarm()
    except SystemExit as err:
        unit.fail(str(err))
    path = os.path.join(unit.root, "dialog.png")
    if unit.run("shot", path)[0] != 0:
        unit.fail("no screen shot")
    got = crop(decode_png(path)[2], region)
    want_path = os.path.join(PNG_DIR, name)
    if os.environ.get("CORVEL_REGENERATE_PNG"):
        write_png(want_path, region[2], region[3], got)
        print("wrote", want_path)
        return
    share = differs(got, decode_png(want_path)[2])
    if share > 0.01:
        write_png(os.path.join(unit.root, "got-" + name), region[2], region[3], got)
        unit.fail("%s: %.1f %% of the pixels differ (picture kept in %s)" % (name, 100 * share, unit.root))


main()
