#!/usr/bin/env python3
"""The GPS diagnostic view in the whole unit, fed the recorded receiver
gps-01.nmea on port 2: once the receiver is detected the view is offered;
switched on ("SVGD") it is reached with VIEW and drawn beside the data-box
column, whose third slot holds the trip-log box ("SIS3" = "BTLX"). The view
must stay on screen (the column once called a navigation box's descriptor
address and ended the unit), its title bar must match the reviewed picture
png/unit_gps_view.png (tolerance 8 per channel: the rest of the screen
follows the satellites), the satellite keys must be read, and the trip-log
box must appear in its slot once the GPS gives a speed.

Regenerate the picture with CORVEL_REGENERATE_PNG=1 (it is then written
whole), and look at it before committing.

Usage: unit_gps_view_test.py <corvel executable> <source dir>
"""
import os
import shutil
import sys
import threading

CORVEL, SRC = sys.argv[1], sys.argv[2]
DATA = os.path.join(SRC, "tests", "serial", "data")
PICTURE = os.path.join(SRC, "tests", "serial", "png", "unit_gps_view.png")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
import unit_drive  # noqa: E402
import unit_port  # noqa: E402

DIAGNOSTIC_GPS_CARTOGRAPHY = 152
BTLX = ord("B") | ord("T") << 8 | ord("L") << 16 | ord("X") << 24
# The title bar right of the data-box column (x, y from the top, width, height).
TITLE_BAR = (160, 0, 640, 40)
# The column's third slot, and the fourth, whose time box the navigation
# task does not draw yet: an empty cell to tell the trip-log box from.
SLOT_3 = (0, 192, 158, 94)
SLOT_4 = (0, 288, 158, 94)


def region(rows, area):
    x, y, w, h = area
    return [bytes(r[3 * x:3 * (x + w)]) for r in rows[y:y + h]]


def differing(a, b, tolerance=8):
    return sum(1 for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) if abs(pa - pb) > tolerance)


def main():
    run = unit_port.RunningUnit(CORVEL, SRC, "corvel-gpsview-", 180, ["SVGD=1", "SIS3=%d" % BTLX])
    unit = unit_drive.Unit(os.path.join(SRC, "tools", "unitctl"), run.root)
    run.open_port()
    with open(os.path.join(DATA, "gps-01.nmea"), "rb") as f:
        lines = f.read().splitlines(keepends=True)

    def play():
        while not run.stop.is_set():
            for line in lines:
                if run.stop.is_set():
                    return
                run.send(line)

    threading.Thread(target=play, daemon=True).start()

    unit_drive.until("the receiver's satellites", 180, lambda: unit.value("ISA1"))

    unit_drive.until("the GPS diagnostic view", 300, lambda: unit.shown_view() == DIAGNOSTIC_GPS_CARTOGRAPHY
                     or unit.next_view() == DIAGNOSTIC_GPS_CARTOGRAPHY, 0.2)

    shot = os.path.join(run.root, "gps_view.png")
    # "CVEW" names the view before the view task has drawn it: a loaded unit
    # shows the view it left for a while. The view is drawn once its title
    # bar, right of the data-box column, is as reviewed: shot again until it
    # is, a minute at most; the last shot is the one judged.
    if os.environ.get("CORVEL_REGENERATE_PNG") == "1":
        # Regenerated, the picture is looked at before it is kept.
        unit_drive.until("a speed for the trip log", 120, lambda: unit.value("ISPD") is not None)
        unit.settled(shot, TITLE_BAR)
        shutil.copyfile(shot, PICTURE)
    else:
        _, _, reviewed = unit_drive.decode_png(PICTURE)
        bad = [None]

        def title_as_reviewed():
            rows = unit.rows(shot)
            bad[0] = differing(region(rows, TITLE_BAR), region(reviewed, TITLE_BAR)) if rows else None
            return bad[0] == 0
        if not unit_drive.within(60, title_as_reviewed, 0.5):
            kept = run.root + "-gps_view.png"
            shutil.copyfile(shot, kept)
            run.fail("the title bar differs from %s in %s channel values (shot kept in %s)" % (PICTURE, bad[0], kept))
    # The view task draws the view while the unit keeps running.
    unit_drive.until("a speed for the trip log", 120, lambda: unit.value("ISPD") is not None)

    def box_drawn():
        rows = unit.rows(shot)
        return rows and differing(region(rows, SLOT_3), region(rows, SLOT_4)) > 500
    unit_drive.until("the trip-log box in its slot", 120, box_drawn, 0.5)
    if unit.value("CVEW") != DIAGNOSTIC_GPS_CARTOGRAPHY or unit.value("CCST") is None:
        run.fail("the unit left the GPS diagnostic view")
    stld = unit.value("STLD")
    unit_drive.until("the trip distance growing", 120, lambda: (unit.value("STLD") or 0) > (stld or 0))
    run.end()
    print("GPS diagnostic view shown; trip-log box in slot 3")


main()
