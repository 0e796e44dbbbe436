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
 5. With the data-box column ("Boxes") the bars keep to their rows, in 55
    and in 57 with the chart pane's cursor: the cursor bar right under the
    compass bar, a banner (a navigation note) under the cursor bar, or
    right under the compass bar with no cursor, and while navigating the
    destination bar right over the cross-track bar; the compass tape's red
    centre mark and the cross-track bar stay uncovered.

The screens of 55 and 57 while navigating are kept as the reviewed pictures
png/unit_instrument_55.png and png/unit_instrument_57.png when
  CORVEL_REGENERATE_PNG=1 ctest -R unit_instrument_views_test
is run from the build folder (look at them before committing); the run
itself checks what the screens show, not every pixel, since the replay's
timing moves the picture (the in-process screens of nav_highway_test are
compared pixel for pixel).

Usage: unit_instrument_views_test.py <corvel executable> <source dir>
"""
import functools
import os
import shutil
import signal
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


# The bars of the instrument views with the data-box column (screen rows):
# the compass bar over rows 0 to 83 with the red centre mark at x 478 to 481,
# rows 39 to 81; the cursor bar over rows 86 to 141; a one-line banner's
# amber fill over 30 rows from two rows under its top, that top being row 85
# with no cursor and row 143 under the cursor bar; the destination bar with
# its dark outline at row 353 and its bar down to row 398 (at x 162, left of
# its icon); the cross-track bar from row 399 to the bottom, its left end
# (x 170) plain from row 403 down.
RED_MARK_X, RED_MARK_ROWS = 479, (41, 60, 79)
CURSOR_BAR_ROWS = range(86, 142)
BANNER_TOP = {False: 85, True: 143}
DESTINATION_TOP, DESTINATION_ROWS = 353, range(354, 399)
XTE_PLAIN_ROWS = range(403, 480)
AMBER = (255, 186, 33)


def banner_rows(rows):
    """The rows, top first, that a banner's amber fill crosses from side to
    side of the view beside the column: amber at both ends, and in a third
    of the row or more whatever its text takes."""
    def filled(y):
        return all(near(colour(rows, x, y), AMBER, 12) for x in (164, 166, 793, 795)) and \
            sum(1 for x in range(160, 800, 2) if near(colour(rows, x, y), AMBER, 12)) >= 110
    return [y for y in range(len(rows)) if filled(y)]


def column_bar_problems(rows, cursor, navigating, heading=True):
    """Where the screen's bars leave the rows they belong to, with the
    data-box column and a banner shown (without a heading the compass bar
    shows no tape)."""
    problems = []
    for y in RED_MARK_ROWS if heading else ():
        if colour(rows, RED_MARK_X, y) != RED:
            problems.append("the red centre mark is covered at (%d, %d)" % (RED_MARK_X, y))
    if cursor:
        thin = [y for y in CURSOR_BAR_ROWS if sum(1 for x in range(160, 800) if near(colour(rows, x, y), BAR)) < 320]
        if thin:
            problems.append("no cursor bar in rows %d to %d" % (thin[0], thin[-1]))
    banner = banner_rows(rows)
    top = BANNER_TOP[cursor] + 2
    if banner != list(range(top, top + 30)):
        problems.append("the banner's fill is not in rows %d to %d: %s" % (top, top + 29, banner[:3] + banner[-3:]))
    if navigating:
        if not dark(colour(rows, 162, DESTINATION_TOP)) or \
                any(not near(colour(rows, 162, y), BAR) for y in DESTINATION_ROWS):
            problems.append("no destination bar at x 162 from row %d to 398" % DESTINATION_TOP)
        if any(not near(colour(rows, 170, y), BAR) for y in XTE_PLAIN_ROWS):
            problems.append("the cross-track bar's left end is covered at x 170")
        for x in (235, 727):
            if not yellow(colour(rows, x, 414)):
                problems.append("no off-course limit mark at (%d, 414)" % x)
    return problems


def write_no_fix(path, epochs=900):
    """A receiver that hears no satellites: GGA with fix quality 0 and a
    void RMC once a second."""
    def sentence(body):
        return "$%s*%02X\r\n" % (body, functools.reduce(lambda a, c: a ^ ord(c), body, 0))
    with open(path, "w", newline="") as f:
        for i in range(epochs):
            t = "%02d%02d%02d.00" % (10 + i // 3600, i // 60 % 60, i % 60)
            f.write(sentence("GPGGA,%s,,,,,0,00,99.9,,M,,M,," % t))
            f.write(sentence("GPRMC,%s,V,,,,,,,151226,,," % t))


def finish(unit, problems):
    """Stops the unit; fails with every problem seen, or removes its root."""
    unit.stop()
    if problems:
        for p in problems:
            print("FAIL:", p)
        sys.exit(1)
    unit.remove_root()


def column_bars():
    """Views 55 and 57 with the data-box column: the bars in their rows with
    the cursor on, a banner shown and while navigating (5 above)."""
    unit = StartedUnit(CORVEL, SRC, "corvel-instrument-bars-", settings=["SDBO=2", "SVIC=1", "SVI2=1"])
    root, fail, value = unit.root, unit.fail, unit.value
    unit.wait_for_control()
    unit.run("key", "exit", "100")
    unit.until("the normal run", 180, lambda: value("CCST") == 3)
    problems = []

    def banner_screen(what, cursor, navigating, heading=True):
        """The screen once a banner shows and the bars stand where they
        belong; what it still lacks when the banner went goes to problems."""
        seen = []

        def drawn():
            path = os.path.join(root, "bars.png")
            if unit.run("shot", path)[0] != 0:
                fail("no screen shot")
            rows = decode_png(path)[2]
            if not banner_rows(rows):
                return False
            seen[:] = [path, column_bar_problems(rows, cursor, navigating, heading)]
            return not seen[1]
        within(60, drawn, 0.2)
        if not seen:
            problems.append("%s: no banner seen" % what)
        else:
            problems.extend("%s: %s (%s)" % (what, p, seen[0]) for p in seen[1])
            if seen[1]:
                shutil.copy(seen[0], os.path.join(root, "bars-%d.png" % len(problems)))

    def no_cursor():
        if value("ICAC") == 0:
            return True
        unit.run("key", "exit", "100")
        return within(2, lambda: value("ICAC") == 0, 0.1)

    # A receiver without a fix: view 55 (offered with the receiver) shows
    # the error right under the compass bar.
    nofix = os.path.join(root, "nofix.nmea")
    write_no_fix(nofix)
    receiver = unit.play(nofix, loop=True)
    unit.until("a receiver without a fix", 180, lambda: value("IPFI") == 0)
    unit.to_view(55)
    banner_screen("view 55, no fix, no cursor", False, False, heading=False)
    receiver.send_signal(signal.SIGINT)
    receiver.wait(60)
    unit.play(GPS, loop=True, steady=True)
    unit.until("a fix", 180, lambda: (value("IPFI") or 0) != 0)
    unit.until("the error to go", 120, lambda: not unit.alarm_shown(), 0.2)

    # View 57, the chart pane active: GoTo its cursor. The note shows under
    # the cursor bar, the destination bar over the cross-track bar.
    unit.to_view(57)
    if value("CVAS") != 3:
        problems.append("view 57 starts with pane %s active, not the chart's" % value("CVAS"))
    unit.set_by_key("south", "the cursor", lambda: value("ICAC") == 1, 30)
    unit.key("south", 600)
    try:
        unit.go_to_position(lambda: (value("INIP") or 0) != 0)
        unit.menu(NO_MENU)
    except SystemExit as err:
        fail(str(err))
    banner_screen("view 57, chart cursor on", True, True)

    unit.until("the note and the cursor to go", 120, no_cursor, 0.1)
    unit.to_view(55)

    # View 55, GoTo its cursor east of the boat as well: the new waypoint
    # joins the route with a note under the cursor bar.
    unit.cursor_east_of_boat()
    before = value("ICWP")
    try:
        unit.go_to_position(lambda: value("ICWP") not in (None, 0xFFFF, before))
        unit.menu(NO_MENU)
    except SystemExit as err:
        fail(str(err))
    banner_screen("view 55, cursor on", True, True)
    finish(unit, problems)
    print("PASS: with the data-box column the cursor, banner, destination and cross-track bars keep their rows "
          "in views 55 and 57")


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
    finish(unit, problems)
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
    seen = [unit.shown_view()]
    for _ in range(40):
        seen.append(unit.next_view())
        if seen[-1] == seen[0]:
            break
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
column_bars()
