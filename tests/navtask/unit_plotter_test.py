#!/usr/bin/env python3
"""The running unit draws a recorded GPS track on the Track view: gps-02.nmea
is played into port 2 one epoch a second, the Track view (54) is chosen with
VIEW and its express menu's "Zoom" set to 10 (four pixels a Mercator metre).
While the fixes come in, the boat symbol turns with the course. After the
last epoch, once the boat stands on its fix and the screen has settled (two
pictures alike), the screen is taken: every red pixel of the current track
lies within 2 pixels (plus the wide line's half width) of a line joining
recorded RMC fixes (the log skips fixes while the boat hardly moves), converted with the unit's Mercator formula and placed
around the boat at the screen centre; the boat stands on the last fix.

The screen is kept as the reviewed picture png/plotter_gps02.png when
  CORVEL_REGENERATE_PNG=1 ctest -R unit_plotter_test
is run from the build folder (look at it before committing); the run itself
checks geometry, not pixels, since the replay's timing moves the picture.

Then, with the recording played again in a loop from its first fix, the chart cursor and the
express menus that follow it: at Zoom 13, East moves the cursor and "Go To" >
"GoTo Position" navigates there: the leg, the 50 m arrival circle and the
100 m off-course corridor are drawn around the destination at the screen
centre. The cursor one pixel from the boat and "GoTo Position" again: the
"Arrival Alarm" box, navigation over. A mark at the cursor puts the cursor on
it, the express menu offers its "Waypoint" list, and its "Target" gives three
labelled rings around it.

Usage: unit_plotter_test.py <corvel executable> <source dir>
"""
import math
import os
import shutil
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, os.path.join(SRC, "tools"))
from nmea_replay import epochs  # noqa: E402
from unit_drive import ANSWER_LIMIT, EXPRESS_MENU, NO_MENU, StartedUnit, amber, decode_png, within  # noqa: E402

GPS = os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea")
PIXELS_PER_MM = 4.0          # scale 10: 1 << 22 in Q20
CENTRE = (400, 240)          # the boat, no vessel offset, top-left origin
BOAT_HIDDEN = 26             # the symbol covers the track around the boat

# The unit's Mercator formula (WGS 84 degrees to Mercator metres).
RADIUS = 6378388.0
SQUASH = 0.9932811555305968
HALF_PI_ERROR = 1.570796327 - 1.5707963267948966
MM_PER_DEGREE = 111323.8715697006


def mercator(lat, lon):
    t = math.tan(math.radians(lat)) * SQUASH
    secant = math.sqrt(1.0 + t * t)
    y = round(RADIUS * (math.copysign(math.log(abs(t) + secant), t) + HALF_PI_ERROR * secant))
    return round(lon * MM_PER_DEGREE), y


def fixes():
    """Mercator metres of the RMC sentences with a valid fix, in order."""
    out = []
    for line in open(GPS, encoding="ascii", errors="replace"):
        f = line.strip().split("*")[0].split(",")
        if len(f) > 6 and f[0].endswith("RMC") and f[2] == "A" and f[3] and f[5]:
            lat = int(f[3][:2]) + float(f[3][2:]) / 60.0
            lon = int(f[5][:3]) + float(f[5][3:]) / 60.0
            out.append(mercator(-lat if f[4] == "S" else lat, -lon if f[6] == "W" else lon))
    return out


def segment_distance(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / n))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def main():
    unit = StartedUnit(CORVEL, SRC, "corvel-plotter-")
    root, run, fail = unit.root, unit.run, unit.fail
    value, until = unit.word, unit.until
    unit.wait_for_control()

    shots = [0]

    def shot():
        shots[0] += 1
        path = os.path.join(root, "shot%d.png" % shots[0])
        if run("shot", path)[0] != 0:
            fail("no screen shot")
        return path, decode_png(path)[2]

    # Whatever the start shows goes with EXIT; the normal run follows.
    run("key", "exit", "100")
    until("the normal run", 180, lambda: value("CCST") == "3")
    # The chart task is started beside the start-up screen and publishes its
    # mailbox as it begins: a loaded unit's EXIT may end the screen first.
    until("the chart task's mailbox", 180, lambda: value("TCRT") is not None)
    replay = unit.play(GPS)
    until("a fix", 180, lambda: value("IPFI") not in (None, "0"))

    unit.to_view(54)
    # The express menu: Mark, Save and Clear Current Track, Zoom; the slider
    # goes in towards the west.
    def zoom_10():
        unit.express_line(3)
        while value("SNCS") != "10":
            now = int(value("SNCS") or 17)
            unit.set_by_key("west" if now > 10 else "east", "Zoom %d" % (now - 1 if now > 10 else now + 1),
                            lambda: value("SNCS") != str(now), 15)
    express(unit, zoom_10)
    unit.menu(NO_MENU)
    if value("SNCS") != "10":
        fail("the Zoom slider did not reach 10 (SNCS %s)" % value("SNCS"))

    # The symbol turns with the course: two looks at the boat, headings
    # apart by 20 degrees or more, differ.
    def boat_box(rows):
        return [bytes(r[3 * (CENTRE[0] - 25):3 * (CENTRE[0] + 25)]) for r in rows[CENTRE[1] - 25:CENTRE[1] + 25]]

    looks = []

    def turned():
        heading, speed = value("IHDG"), value("ISOG")
        if heading is None or speed is None or float(speed) < 0.25:
            return False
        looks.append((float(heading), boat_box(shot()[1])))
        for h, box in looks[:-1]:
            apart = abs((looks[-1][0] - h + 180) % 360 - 180)
            if apart >= 20 and box != looks[-1][1]:
                return True
        return False

    until("the boat symbol to turn with the course", 240, turned, 1.0)
    until("the end of the recording", 400, lambda: replay.poll() is not None, 0.2)
    track = fixes()
    last = track[-1]

    def reading(key):
        """A value as last written, stale or not: once the recording has
        ended the fix goes stale, and a loaded machine may look only later."""
        words = run("get", key)[1].split()
        return words[0] if words else None

    def boat_on_last_fix():
        lat, lon = reading("ILAT"), reading("ILON")
        if lat is None or lon is None:
            return None
        boat = (int(lon), int(lat))
        return boat if math.hypot(boat[0] - last[0], boat[1] - last[1]) * PIXELS_PER_MM <= 2 else None

    # A loaded unit takes in the last epoch, and draws the view for it,
    # some time after the replay wrote it: a picture of the fix before, taken
    # with the boat read from the last one, puts the whole track one epoch's
    # run (some 6 pixels here) off the fixes; and once the boat stands still
    # the view is not drawn again, so no later page flip can be waited for.
    # So the screen is shot, with the boat read before and after, until a
    # picture puts the track on the fixes (or the bound fails the test).
    def track_on(boat, rows):
        pixels = [(CENTRE[0] + (x - boat[0]) * PIXELS_PER_MM, CENTRE[1] - (y - boat[1]) * PIXELS_PER_MM)
                  for x, y in track]
        red = [(x, y) for y, r in enumerate(rows) for x in range(len(r) // 3)
               if r[3 * x] > 200 and r[3 * x + 1] < 60 and r[3 * x + 2] < 60
               and math.hypot(x - CENTRE[0], y - CENTRE[1]) > BOAT_HIDDEN]
        if len(red) < 50:
            return red, float("inf")
        # The log keeps a fix only when the boat moved far enough, so a line may
        # join two fixes with others between them: the vertices are fixes.
        chords = [(pixels[i], pixels[j]) for i in range(len(pixels)) for j in range(i + 1, min(i + 9, len(pixels)))]
        return red, max(min(segment_distance(p, a, b) for a, b in chords) for p in red)

    seen = []

    def settled_on_last_fix():
        boat = boat_on_last_fix()
        if boat is None:
            return None
        path, rows = shot()
        if boat_on_last_fix() != boat:
            return None
        red, worst = track_on(boat, rows)
        seen[:] = [len(red), worst, path]
        return (boat, path, rows, red, worst) if worst <= 3.0 else None

    # A starved unit may drop sentences of the last epoch, as a line without
    # flow control does, and the recording does not come again: the last
    # epoch is sent again while the boat is not on its fix (three times at
    # most), as the same fix once more changes neither track nor view.
    with open(GPS, "rb") as f:
        *_, final = epochs([line for line in f.read().splitlines(keepends=True) if line.strip()])
    again = os.path.join(root, "last-epoch.nmea")
    with open(again, "wb") as f:
        f.write(b"".join(final))

    for sent in range(4):
        if within(40, boat_on_last_fix, 0.2):
            break
        if sent == 3:
            fail("the boat is not on the last recorded fix %s but at (%s, %s)"
                 % (last, reading("ILON"), reading("ILAT")))
        print("the boat is not on the last recorded fix (%s, %s): its epoch sent again"
              % (reading("ILON"), reading("ILAT")), flush=True)
        resend = unit.play(again)
        within(60, lambda: resend.poll() is not None, 0.2)
    got = within(180, settled_on_last_fix, 0.5)
    if got is None:
        if not seen:
            fail("the boat left the last recorded fix %s" % (last,))
        if seen[0] < 50:
            fail("hardly any red track on the screen (%d pixels)" % seen[0])
        fail("a red track pixel lies %.1f pixels from the recorded fixes (picture %s)" % (seen[1], seen[2]))
    boat, path, rows, red, worst = got
    if worst > 3.0:
        fail("a red track pixel lies %.1f pixels from the recorded fixes" % worst)
    if os.environ.get("CORVEL_REGENERATE_PNG"):
        shutil.copy(path, os.path.join(HERE, "png", "plotter_gps02.png"))
        print("wrote", os.path.join(HERE, "png", "plotter_gps02.png"))
    print("Track view at Zoom 10: %d red pixels, the farthest %.1f px from the fixes; boat on the last fix"
          % (len(red), worst))
    cursor_menus(unit)
    unit.stop()
    unit.remove_root()


# Pixel colours of the white palette: the alarm circles and corridor, the
# target rings, the boxes under their labels, the leg; the alarm box.
def alarm_limit(p):
    return p[0] > 110 and p[1] < 70 and p[2] < 40


def ring(p):
    return abs(p[0] - 148) < 12 and abs(p[1] - 146) < 12 and abs(p[2] - 173) < 12


def label_box(p):
    return p[0] < 80 and p[1] < 90 and p[2] < 90 and p[1] > 40


def pixels(rows, keep):
    return [(x, y) for y, r in enumerate(rows) for x in range(len(r) // 3) if keep(r[3 * x:3 * x + 3])]


# The choices a waypoint's express line opens beside the menu: their lines
# are CHOICE_ROW pixels apart from CHOICE_TOP down, and the highlight
# frame's left side runs down column CHOICE_EDGE. "Target" is the fourth
# (Edit, Delete, Go To, Target, Grid).
CHOICE_EDGE, CHOICE_TOP, CHOICE_ROW, CHOICES = 591, 55, 39, 5
TARGET_CHOICE = 3


def choice_highlight(unit):
    """The highlighted line of the open choices, None while none shows.
    (The helpers below run inside express(): they end with SystemExit.)"""
    rows = unit.rows(os.path.join(unit.root, "choices.png"))
    if rows is None:
        return None
    x = CHOICE_EDGE
    lit = [y for y in range(CHOICE_TOP - CHOICE_ROW // 2, CHOICE_TOP + CHOICES * CHOICE_ROW)
           if amber(rows[y][3 * x:3 * x + 3])]
    if len(lit) < CHOICE_ROW - 4:
        return None
    return (lit[0] - CHOICE_TOP + CHOICE_ROW // 2) // CHOICE_ROW


def open_choices(unit):
    """East on the highlighted line until its choices show, on their first
    line. A second press the menu took would carry out the first choice, so
    east is pressed again only when the menu neither answered nor clicked
    (see set_by_key)."""
    unit.set_by_key("east", "the waypoint's choices", lambda: choice_highlight(unit) is not None, 30)
    if choice_highlight(unit) != 0:
        raise SystemExit("the choices opened on line %s, not on their first" % choice_highlight(unit))


def choice_line(unit, want):
    """South (or north) through the open choices, one line a press, each
    press waiting until the frame has left the line it stood on, until the
    frame stands on line want: a press the menu took twice is walked back."""
    for _ in range(3 * CHOICES):
        now = choice_highlight(unit)
        if now == want:
            return
        if now is None:
            raise SystemExit("the choices closed on the way to line %d" % want)
        key = "south" if now < want else "north"
        unit.press(key)
        if within(ANSWER_LIMIT, lambda: choice_highlight(unit) != now, 0.1) is None:
            raise SystemExit("the choices' frame stayed on line %d" % now)
        unit.moved(key)
    raise SystemExit("the choices' frame never reached line %d" % want)


def express(unit, action):
    """Opens the express menu and does action in it; a step that times out
    fails the test with the unit's log."""
    try:
        unit.menu(EXPRESS_MENU)
        action()
    except SystemExit as err:
        unit.fail(str(err))


def cursor_menus(unit):
    fail, value = unit.fail, unit.value
    unit.play(GPS, loop=True, steady=True)
    unit.until("a fix again", 180, lambda: unit.word("IPFI") not in (None, "0"))

    line = unit.express_line

    def go_to_position(done):
        try:
            unit.go_to_position(done)
        except SystemExit as err:
            fail(str(err))

    centre = (400, 240)

    def around(points, low, high, right=False):
        return sum(1 for x, y in points if low <= math.hypot(x - centre[0], y - centre[1]) <= high
                   and (not right or x > centre[0]))

    # The express menu without a waypoint: Mark, Save and Clear Current
    # Track, Zoom, Go To. Zoom out to 13 (two pixels a Mercator metre).
    def zoom():
        line(3)
        for want in (11, 12, 13):
            unit.set_by_key("east", "Zoom %d" % want, lambda: value("SNCS") == want, 15)
    express(unit, zoom)
    unit.menu(NO_MENU)

    # One pixel from the boat: arrived at once. EXIT takes away notes and
    # alarms first, then the cursor.
    def no_cursor():
        if value("ICAC") == 0:
            return True
        unit.run("key", "exit", "100")
        return within(2, lambda: value("ICAC") == 0, 0.1)
    # The press may reach the menu that is still closing: pressed again
    # until the cursor shows (a second pixel keeps it inside the arrival
    # circle).
    unit.set_by_key("east", "the cursor", lambda: value("ICAC") == 1, 30)

    def arrival_box():
        """An amber box with a short centred text: "Arrival Alarm", not the
        long note that navigation started."""
        band = unit.rows(os.path.join(unit.root, "arrival.png"))[62:82]
        text = [x for x, y in pixels(band, lambda p: max(p) < 60)]
        return len(pixels(band, amber)) > 5000 and text and 250 < min(text) < 400
    go_to_position(lambda: within(3, arrival_box, 0.2))
    unit.until("the alarm and the cursor to go", 120, no_cursor, 0.1)

    # The cursor 150 to 300 pixels east of the boat; navigation to it.
    unit.cursor_east_of_boat()
    go_to_position(lambda: (value("INIP") or 0) != 0)
    unit.menu(NO_MENU)

    # The menus closed, the view is drawn again with the leg: waited for.
    goto = []

    def leg_drawn():
        rows = unit.rows(os.path.join(unit.root, "goto.png"))
        limits = pixels(rows, alarm_limit)
        # 50 m is 28 pixels here, 100 m 56; the leg comes from the west.
        circle, cap = around(limits, 24, 33, True), around(limits, 50, 62, True)
        sides = sum(1 for x, y in limits if x < centre[0] - 40 and 48 <= abs(y - centre[1]) <= 64)
        leg = sum(1 for x, y in pixels(rows, lambda p: max(p) < 60)
                  if centre[0] - 150 < x < centre[0] - 40 and abs(y - centre[1]) <= 20)
        goto[:] = [circle, cap, sides, leg]
        return circle >= 15 and cap >= 15 and sides >= 40 and leg >= 30
    if within(120, leg_drawn, 0.5) is None:
        fail("GoTo Position: arrival circle %d, corridor end %d and sides %d, leg %d pixels (picture %s)"
             % tuple(goto + [os.path.join(unit.root, "goto.png")]))

    unit.until("the note and the cursor to go", 120, no_cursor, 0.1)
    # A mark north of the boat, where no waypoint is: the cursor stands on it.
    # While navigating, "Cancel Navigation" is the first line.
    unit.key("north", 600)
    unit.set_by_key("north", "the cursor", lambda: value("ICAC") == 1 and value("ICWP") == 0xFFFF, 30)

    first = 1 if value("INIP") else 0

    def mark():
        line(first)
        unit.set_by_key("east", "a mark under the cursor", lambda: value("ICWP") not in (None, 0xFFFF), 15)
    express(unit, mark)
    unit.menu(NO_MENU)
    slot = value("ICWP")

    # Its "Waypoint" list takes the line of "Mark"; "Target" is its fourth
    # choice.
    def target():
        line(first)
        open_choices(unit)
        choice_line(unit, TARGET_CHOICE)
        unit.set_by_key("east", "the target rings", lambda: value("ITWP") == slot, 30)
    express(unit, target)
    unit.menu(NO_MENU)
    seen = []

    def rings_drawn():
        rows = unit.rows(os.path.join(unit.root, "target.png"))
        rings = pixels(rows, ring)
        boxes = sum(1 for x, y in pixels(rows, label_box) if abs(x - centre[0]) < 40 and y > centre[1] + 10)
        seen[:] = [len(rings), boxes]
        return len(rings) >= 1500 and boxes >= 1000
    if within(120, rings_drawn, 0.5) is None:
        fail("Target: %d ring pixels, %d pixels of label boxes (picture %s)"
             % tuple(seen + [os.path.join(unit.root, "target.png")]))
    print("GoTo Position: leg, arrival circle and corridor; Arrival Alarm one pixel off the boat; "
          "three labelled target rings on mark %d" % slot)


main()
