#!/usr/bin/env python3
"""The two chart instrument views of the running unit, reached by keys with
gps-02.nmea played in a loop from its first fix:
 1. The Views tab offers "Chart Instrument View" and "Chart/BE Instrument
    View", both hidden; EAST on each line shows it ("SVIC", "SVI2"), and VIEW
    then reaches the views 55 and 57.
 2. View 55: the compass tape in its dark bar across the top with the red
    centre mark under the heading, the cross-track bar across the bottom, the
    scale bar on the right edge. Zoom in the express menu moves the chart's
    zoom, the cursor comes with EAST, "GoTo Position" navigates to it (the
    bearing needle and the cross-track boat then show) and "Mark" puts a
    waypoint under the cursor: as in the Track view.
 3. View 57: the bird's-eye pane on the left with its sky under the compass
    bar, the chart pane on the right with the outline of the bird's-eye
    field and the scale bar on its right edge; the same bars across both.
    Zoom acts on the active pane's own zoom, the cursor and "Mark" on the
    chart pane as in the Track/Bird's Eye view.
 4. A unit in ice mode, with both views stored as shown, never shows them:
    VIEW goes round its views without 55 and 57.

The screens of 55 and 57 while navigating are kept as the reviewed pictures
png/unit_instrument_55.png and png/unit_instrument_57.png when
  CORVEL_REGENERATE_PNG=1 ctest -R unit_instrument_views_test
is run from the build folder (look at them before committing); the run
itself checks what the screens show, not every pixel, since the replay's
timing moves the picture (the in-process screens of nav_highway_test are
compared pixel for pixel).

Usage: unit_instrument_views_test.py <corvel executable> <source dir>
"""
import os
import shutil
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import EXPRESS_MENU, MAIN_MENU, NO_MENU, StartedUnit, decode_png, within  # noqa: E402

GPS = os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea")

# The Views tab of the seeded unit (its transducer, a GPS), top down.
VIEWS_LINES = ["Sonar View", "Big Digits View", "Keelsight View", "Down/Sonar Combo View", "Sonar Zoom View",
               "Split Sonar View", "Track/Sonar Combo View", "Chart/Sonar/Down Combo View", "Track View",
               "Chart Instrument View", "Track/Bird's Eye Combo View", "Chart/BE Instrument View",
               "Bird's Eye View", "Chart/Down Combo View", "Self Test", "GPS Diagnostic View", "Accessory Test"]

# The instrument layer's parts (screen rows, top-left origin): the dark bars
# over the top 84 rows and the bottom 81, the red centre mark under the
# heading in rows 40 to 80 at x 398 to 401, and while navigating the yellow
# off-course limit marks in the bottom bar, 4 x 20 pixels at x 75 and 725.
BAR = (57, 65, 66)
RED = (255, 0, 0)


def colour(rows, x, y):
    return tuple(rows[y][3 * x:3 * x + 3])


def near(p, c, tolerance=8):
    return all(abs(a - b) <= tolerance for a, b in zip(p, c))


def yellow(p):
    return p[0] > 200 and p[1] > 150 and p[2] < 80


def dark(p):
    return max(p) < 40


def instrument_problems(rows, navigating):
    """What the screen lacks of the instrument layer and the scale bar on
    the right."""
    problems = []
    for x, y in ((5, 5), (200, 82), (5, 420), (600, 470)):
        if not near(colour(rows, x, y), BAR):
            problems.append("no instrument bar at (%d, %d): %s" % (x, y, colour(rows, x, y)))
    for y in (41, 60, 79):
        if colour(rows, 399, y) != RED:
            problems.append("no red centre mark at (399, %d)" % y)
    # The scale bar's vertical lines stand two pixels in from the right
    # edge, none at the left edge.
    right = sum(1 for y in range(150, 330) for x in range(794, 799) if dark(colour(rows, x, y)))
    left = sum(1 for y in range(150, 330) for x in range(1, 6) if dark(colour(rows, x, y)))
    if right < 30 or left > 10:
        problems.append("the scale bar is not on the right edge (%d dark pixels there, %d on the left)"
                        % (right, left))
    if navigating:
        for x in (76, 726):
            if not yellow(colour(rows, x, 414)):
                problems.append("no off-course limit mark at (%d, 414)" % x)
    return problems


def main():
    unit = StartedUnit(CORVEL, SRC, "corvel-instrument-")
    root, fail, value = unit.root, unit.fail, unit.value
    unit.wait_for_control()
    unit.run("key", "exit", "100")
    unit.until("the normal run", 180, lambda: value("CCST") == 3)
    unit.play(GPS, loop=True, steady=True)
    unit.until("a fix", 180, lambda: (value("IPFI") or 0) != 0)

    def shot(name):
        path = os.path.join(root, name)
        if unit.run("shot", path)[0] != 0:
            fail("no screen shot")
        return path, decode_png(path)[2]

    try:
        unit.menu(MAIN_MENU)
        unit.to_tab("Views", "east")
        # The tab opens on its first line.
        for _ in range(VIEWS_LINES.index("Chart Instrument View")):
            unit.key("south", effect=(228, 0, 342, 258))
        unit.set_by_key("east", "Chart Instrument View shown", lambda: value("SVIC") == 1)
        for _ in range(2):
            unit.key("south", effect=(228, 0, 342, 258))
        unit.set_by_key("east", "Chart/BE Instrument View shown", lambda: value("SVI2") == 1)
        unit.menu(NO_MENU)
    except SystemExit as err:
        fail(str(err))
    problems = []
    pictures = {}

    def screen(view, navigating):
        """The view's screen once it shows the instrument layer (and, while
        navigating, its limit marks); what it lacks goes to problems."""
        seen = []

        def drawn():
            path, rows = shot("v%d.png" % view)
            seen[:] = [path, instrument_problems(rows, navigating)]
            return not seen[1]
        within(120, drawn, 0.5)
        problems.extend("view %d: %s (%s)" % (view, p, seen[0]) for p in seen[1])
        return seen[0]

    def express(above_zoom, key, what, check):
        """key on the express menu's line above_zoom lines above Zoom: Zoom
        stands above the last line, Go To, and below Mark and the two
        track lines (Mark, Save and Clear Current Track, Zoom, Go To),
        whatever lines a pane or navigation add above them."""
        try:
            unit.menu(EXPRESS_MENU)
            unit.express_last_line()
            for _ in range(above_zoom + 1):
                now = unit.express_highlight()
                unit.key("north", effect=lambda: unit.express_highlight() not in (now, None))
            unit.set_by_key(key, what, check, 15)
            unit.menu(NO_MENU)
        except SystemExit as err:
            fail(str(err))

    def no_cursor():
        if value("ICAC") == 0:
            return True
        unit.run("key", "exit", "100")
        return within(2, lambda: value("ICAC") == 0, 0.1)

    # View 55, as the Track view: the express menu holds Mark, Save and
    # Clear Current Track, Zoom, Go To; the zoom is the chart's ("SNCS").
    unit.to_view(55)
    screen(55, False)
    zoom = value("SNCS")
    express(0, "east" if zoom < 23 else "west", "the chart's zoom", lambda: value("SNCS") != zoom)
    unit.cursor_east_of_boat()
    try:
        unit.go_to_position(lambda: (value("INIP") or 0) != 0)
        unit.menu(NO_MENU)
    except SystemExit as err:
        fail(str(err))
    unit.until("the note and the cursor to go", 120, no_cursor, 0.1)
    pictures[55] = screen(55, True)
    # A mark at the cursor north of the boat.
    unit.set_by_key("north", "the cursor", lambda: value("ICAC") == 1, 30)
    express(3, "east", "a mark under the cursor", lambda: value("ICWP") not in (None, 0xFFFF))
    unit.until("the cursor to go", 120, no_cursor, 0.1)

    # View 57, as the Track/Bird's Eye view: with the chart pane active the
    # express menu adds Active Pane (first) and Split Position (after Cancel
    # Navigation) to those lines, and its Zoom is the chart's.
    unit.to_view(57)
    pictures[57] = screen(57, True)
    rows = decode_png(pictures[57])[2]
    outline = sum(1 for y in range(84, 400) for x in range(400, 800)
                  if abs(rows[y][3 * x] - 0xE0) < 24 and abs(rows[y][3 * x + 1] - 0x80) < 24
                  and rows[y][3 * x + 2] < 40)
    if outline < 100:
        problems.append("view 57: no outline of the bird's-eye field in the chart pane (%d pixels)" % outline)
    if value("CVAS") != 3:
        problems.append("view 57 starts with pane %s active, not the chart's" % value("CVAS"))
    zoom = value("SNCS")
    express(0, "east" if zoom < 23 else "west", "the chart's zoom", lambda: value("SNCS") != zoom)
    marks = value("ICWP")
    unit.set_by_key("south", "the cursor", lambda: value("ICAC") == 1, 30)
    unit.key("south", 600)
    express(3, "east", "a second mark under the cursor", lambda: value("ICWP") not in (None, 0xFFFF, marks))
    unit.until("the cursor to go", 120, no_cursor, 0.1)

    if os.environ.get("CORVEL_REGENERATE_PNG"):
        for view, path in pictures.items():
            shutil.copy(path, os.path.join(HERE, "png", "unit_instrument_%d.png" % view))
    unit.stop()
    if problems:
        for p in problems:
            print("FAIL:", p)
        sys.exit(1)
    unit.remove_root()
    print("PASS: views 55 and 57 shown from the Views tab; zoom, cursor, GoTo and Mark in both; outline %d pixels"
          % outline)
    ice()


def ice():
    """A unit in ice mode that stored both views as shown: VIEW goes round
    its views, none of them 55 or 57."""
    unit = StartedUnit(CORVEL, SRC, "corvel-instrument-ice-", settings=["SICE=1", "SVIC=1", "SVI2=1"])
    fail, value = unit.fail, unit.value
    unit.wait_for_control()
    # The start stops at the ice-mode note until EXIT.
    unit.past_ice_note()
    unit.until("the normal run", 180, lambda: value("CCST") == 3)
    unit.play(GPS, loop=True, steady=True)
    unit.until("a fix", 180, lambda: (value("IPFI") or 0) != 0)
    # The chart views come with the GPS, before its fix: once there is a
    # fix VIEW goes round all the views offered, back to the first.
    seen = []
    for _ in range(40):
        now = value("CVEW")
        seen.append(int(now))
        if len(seen) > 1 and seen[-1] == seen[0]:
            break
        unit.press("view")
        within(unit.MENU_AGAIN_SEC, lambda: value("CVEW") != now, 0.1)
    if value("SICE") != 1 or len(seen) < 3 or seen[-1] != seen[0]:
        fail("no round of the ice-mode views (SICE %s, views %s)" % (value("SICE"), seen))
    # Stored as shown, they would be in the round were they offered.
    if value("SVIC") != 1 or value("SVI2") != 1:
        fail("ice mode did not keep the stored views' settings (SVIC %s, SVI2 %s)" % (value("SVIC"), value("SVI2")))
    if 55 in seen or 57 in seen:
        fail("ice mode shows an instrument view: %s" % seen)
    unit.stop()
    unit.remove_root()
    print("PASS: ice mode goes round %s" % sorted(set(seen)))


main()
