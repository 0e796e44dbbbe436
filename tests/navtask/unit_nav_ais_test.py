#!/usr/bin/env python3
"""The running unit's AIS menus, driven by keys, across a restart.

ais-01.nmea is sent into port 2 at 38400 bit/s pacing, each time followed
by a rate-of-turn sentence whose number in "IROT" tells that the unit has
taken everything before it; the first sentence brings Accessories > AIS. With "Tracking Target" off the table stays empty
and "Target List" gives the bad key click. "CPA Limits": CPA 00.50NM and
TCPA 01:05 entered digit by digit, each text shot while edited, then
"Save" and "yes": "SCPA" reads 0.5 and "STCP" 65. "Tracking Target" on and
the recording sent again until the table holds every vessel gpsd's decode
(ais-01.expected) names or places; "Target List" opens with the good key
click and shows the targets in MMSI order, eight rows a page: the first
page is shot, the highlight walked down to the last target (one good step
per further target, then the bad key click), and the last page shot.
Power off, start again on the same store: "SCPA", "STCP" and "SAIS" are
kept, the editor's texts come back as they were shot, and the recording
fills the table without a key pressed.

No GPS is sent: the list's "Last Message" and "TCPA" columns stay empty,
so the pictures do not depend on a clock. They are compared with the
reviewed png/unit_ais_*.png (at most 1 % of the pixels off by more than 24
in a channel). Regenerate them with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_ais_test
(run from the build folder), then look at each before committing.

Usage: unit_nav_ais_test.py <corvel executable> <source dir>
"""
import json
import os
import struct
import sys
import termios
import threading
import time

CORVEL, SRC = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
PNG_DIR = os.path.join(HERE, "png")
DATA = os.path.join(SRC, "tests", "serial", "data")
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import (ANSWER_LIMIT, MAIN_MENU, NO_MENU, StartedUnit, amber, crop, decode_png, differs,  # noqa: E402
                        within, write_png)

BAUD = 38400
# The AIS menu opens at the main menu's left edge: its highlighted line is
# framed in amber at x 196, lines of 54 pixels from y 40.
SUB_FRAME_X = 196
SUB_TOP = 40
SUB_ROW = 54
ACC_FRAME_X = 223
TRACK_LINE, LIMITS_LINE, LIST_LINE = 0, 1, 2
# The limits editor with the text being edited over it (and the AIS menu's
# lines above it: nothing of the sonar picture).
LIMITS_EDIT = (195, 150, 410, 256)
# The target list: 640 pixels wide from x 80, hanging from the top; its
# highlight frame runs down the window's left edge at x 82, rows of 47
# pixels from y 76.
LIST = (80, 0, 640, 480)
LIST_FRAME_X = 82
LIST_TOP = 76
LIST_ROW = 47
MMSI_COLUMN = (241, LIST_TOP, 113, 8 * LIST_ROW)
GOOD, BAD = "start 1010", "start 990"


def expected():
    """gpsd's names and the MMSIs it places (the last of each)."""
    pos, names = set(), {}
    with open(os.path.join(DATA, "ais-01.expected")) as f:
        for line in f:
            row = json.loads(line)
            if row["type"] in (1, 2, 3, 18, 19) and abs(row["lat"]) <= 90 and abs(row["lon"]) <= 180:
                pos.add(row["mmsi"])
            if row["type"] in (5, 19, 24) and row.get("shipname", "").strip("@ "):
                names[row["mmsi"]] = row["shipname"].strip("@ ")
    return pos, names


class AisPort:
    """Port 2's outside end; what the unit sends is read and dropped."""

    def __init__(self, root):
        self.fd = os.open(os.path.join(root, "dev", "ttyO3"), os.O_RDWR | os.O_NOCTTY)
        attrs = termios.tcgetattr(self.fd)
        attrs[4] = attrs[5] = termios.B38400
        termios.tcsetattr(self.fd, termios.TCSANOW, attrs)
        self.stop = threading.Event()
        self.sent = 0
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        while not self.stop.is_set():
            try:
                os.read(self.fd, 4096)
            except OSError:
                time.sleep(0.05)

    def send_recording(self, unit):
        """ais-01.nmea once, at the port's own pacing (a receiver's rate),
        then a rate-of-turn sentence with a number of its own: the unit
        reads a port's sentences in order, so once "IROT" shows that number
        every AIS sentence before it has been taken."""
        self.sent += 1
        marker = "TIROT,%d.0,A" % self.sent
        check = 0
        for c in marker.encode():
            check ^= c
        lines = open(os.path.join(DATA, "ais-01.nmea"), "rb").read().splitlines()
        lines.append(("$%s*%02X" % (marker, check)).encode())
        for line in lines:
            if line.strip():
                out = line.rstrip() + b"\r\n"
                os.write(self.fd, out)
                time.sleep(len(out) * 10.0 / BAUD)

        def taken():
            words = unit.run("get", "IROT")[1].split()
            return len(words) >= 2 and words[0] == "%d" % self.sent
        unit.until("the recording taken", 180, taken, 0.1)

    def close(self):
        self.stop.set()
        os.close(self.fd)


class Walk:
    """The unit and the keys of this walk; every key waits for its effect."""

    def __init__(self, unit):
        self.unit = unit

    def guard(self, call, *args):
        try:
            return call(*args)
        except SystemExit as err:
            self.unit.fail(str(err))

    def amber_row(self, x, top, row, bottom):
        rows = self.unit.rows(os.path.join(self.unit.root, "walk.png"))
        if rows is None:
            return None
        for y in range(top, bottom):
            if amber(rows[y][3 * x:3 * x + 3]):
                return (y - top) // row
        return None

    def sub_line(self):
        """The AIS menu's highlighted line, None while none is framed."""
        return self.amber_row(SUB_FRAME_X, SUB_TOP, SUB_ROW, 320)

    def list_row(self):
        """The target list's highlighted row, None while the list is shut."""
        return self.amber_row(LIST_FRAME_X, LIST_TOP, LIST_ROW, 470)

    def to_sub_line(self, line):
        for _ in range(6):
            now = self.sub_line()
            if now == line:
                return
            direction = "north" if now is None or now > line else "south"
            self.guard(self.unit.key, direction, 100, lambda: self.sub_line() != now, 5)
        self.unit.fail("the AIS menu never reached line %d" % line)

    def key(self, name, region):
        """A key whose effect shows inside region."""
        self.guard(self.unit.key, name, 100, region)

    def heard(self, want):
        """The key clicks since the buzzer was cleared, once the click want
        would be complete: the bad click is two tones (told by its second),
        the good one a single tone (told by its end)."""
        log = self.unit.run("buzzer")[1]
        return log if (BAD in log if want == BAD else "stop" in log) else None

    def click_is(self, name, effect, want):
        """Whether a key the navigation task takes gave the click want once
        its effect showed."""
        self.unit.run("buzzer", "clear")
        self.guard(self.unit.key, name, 100, effect)
        log = within(60, lambda: self.heard(want), 0.1)
        return log is not None and (BAD in log) == (want == BAD)

    def menu_click_is(self, name, effect, want):
        """The same for a key in the menu, which passes east and west over
        without a click just after north or south: the key is pressed again
        only while no click came of it."""
        heard = [None]

        def step():
            self.unit.run("buzzer", "clear")
            self.unit.key(name)  # waits out the guard after north or south
            heard[0] = within(self.unit.MENU_AGAIN_SEC, lambda: self.heard(want), 0.1)
            return heard[0]
        self.unit.until("a click of %s" % name, 120, step, 0.1)
        self.unit.until("the effect of %s" % name, ANSWER_LIMIT, effect, 0.1)
        return (BAD in heard[0]) == (want == BAD)

    def menu_step(self, name, effect):
        if not self.menu_click_is(name, effect, GOOD):
            self.unit.fail("%s in the menu gave the bad click" % name)

    def editor_row(self):
        """The limits editor's framed row, None while the editor is shut."""
        return self.amber_row(SUB_FRAME_X, 242, SUB_ROW, 405)

    def accessories_line(self):
        """Whether the Accessories tab's one line, "AIS", is framed (that
        tab's box is narrower than the others: its frame stands at x 223)."""
        return self.amber_row(ACC_FRAME_X, SUB_TOP, SUB_ROW, SUB_TOP + SUB_ROW) == 0

    def open_ais_menu(self):
        """Main menu, the Accessories tab (two east of Setup, each move
        told by its click), its "AIS"."""
        self.guard(self.unit.menu, MAIN_MENU)
        self.menu_step("east", lambda: True)
        self.menu_step("east", lambda: True)
        self.guard(self.unit.key, "south", 100, self.accessories_line)
        self.menu_step("east", lambda: self.sub_line() is not None)

    def limits_editor(self):
        """"CPA Limits" opened: its "CPA" row framed inside the editor."""
        self.to_sub_line(LIMITS_LINE)
        self.menu_step("east", lambda: self.editor_row() == 0)

    def compare(self, name, region):
        path = os.path.join(self.unit.root, "compare.png")
        if self.unit.run("shot", path)[0] != 0:
            self.unit.fail("no screen shot")
        got = crop(decode_png(path)[2], region)
        want_path = os.path.join(PNG_DIR, name)
        if os.environ.get("CORVEL_REGENERATE_PNG"):
            write_png(want_path, region[2], region[3], got)
            print("wrote", want_path)
            return
        share = differs(got, decode_png(want_path)[2])
        if share > 0.01:
            write_png(os.path.join(self.unit.root, "got-" + name), region[2], region[3], got)
            self.unit.fail("%s: %.1f %% of the pixels differ (picture kept in %s)" % (name, 100 * share, self.unit.root))


def table(unit):
    """The unit's target table: (MMSI, name) in table order."""
    code, text = unit.run("ais")
    if code != 0:
        unit.fail("ais refused")
    rows = []
    for line in text.splitlines():
        f = line.split(" ", 5)
        if len(f) >= 5 and f[0].isdigit():
            rows.append((int(f[0]), f[5].strip() if len(f) > 5 else ""))
    return rows


def fill_table(unit, port, pos, names):
    """Sends the recording until every vessel gpsd places or names is in
    the table under gpsd's name (a sentence lost to a full queue comes again
    next time: a vessel whose name sentence was lost is listed unnamed)."""
    rows = []
    for _ in range(3):
        port.send_recording(unit)
        rows = table(unit)
        if set(pos) | set(names) <= {m for m, _ in rows} and \
                all(name == names[m] for m, name in rows if m in names):
            break
    if not set(pos) | set(names) <= {m for m, _ in rows}:
        unit.fail("the table lacks vessels: %s" % sorted((set(pos) | set(names)) - {m for m, _ in rows}))
    mmsis = [m for m, _ in rows]
    if mmsis != sorted(mmsis):
        unit.fail("the table is not in MMSI order: %s" % mmsis)
    for mmsi, name in rows:
        if mmsi in names and name != names[mmsi]:
            unit.fail("%d is named %r, gpsd has %r" % (mmsi, name, names[mmsi]))
    return rows


def enter_limits(walk):
    """00.00NM to 00.50NM, 00:00 to 01:05, each text shot at its first
    digit; ends on "Save"."""
    # CPA text: digits at 0, 1, 3, 4 (the point is skipped).
    walk.key("east", LIMITS_EDIT)            # the text, at its first digit
    walk.key("east", LIMITS_EDIT)            # 0[0]
    walk.key("east", LIMITS_EDIT)            # 00.[0]
    for _ in range(5):
        walk.key("north", LIMITS_EDIT)       # 00.50
    walk.key("west", LIMITS_EDIT)
    walk.key("west", LIMITS_EDIT)            # back at the first digit
    walk.compare("unit_ais_cpa.png", LIMITS_EDIT)
    for _ in range(4):
        walk.key("east", LIMITS_EDIT)        # past the last digit: "TCPA"
    # TCPA text: hours at 0, 1, minutes at 3, 4.
    walk.key("east", LIMITS_EDIT)
    walk.key("east", LIMITS_EDIT)            # 0[0]:00
    walk.key("north", LIMITS_EDIT)           # 01:00
    walk.key("east", LIMITS_EDIT)
    walk.key("east", LIMITS_EDIT)            # 01:0[0]
    for _ in range(5):
        walk.key("north", LIMITS_EDIT)       # 01:05
    for _ in range(3):
        walk.key("west", LIMITS_EDIT)
    walk.compare("unit_ais_tcpa.png", LIMITS_EDIT)
    for _ in range(4):
        walk.key("east", LIMITS_EDIT)        # past the last digit: "Save"


def cpa_limit(unit):
    """"SCPA" in nautical miles, None while missing. The editor stores it
    as a float; a setting read back from storage keeps its 32 bits but not
    its format, so after a restart the unit prints those bits as a u32
    until the editor stores the limit again."""
    code, text = unit.run("get", "SCPA")
    words = text.split()
    if code != 0 or len(words) < 3 or words[-1] != "valid":
        return None
    if words[1] == "u32":
        return struct.unpack("<f", struct.pack("<I", int(words[0])))[0]
    return float(words[0])


def check_limits(unit, when):
    got = (cpa_limit(unit), unit.word("STCP"))
    if got[0] != 0.5 or got[1] != "65":
        unit.fail("%s: SCPA %s and STCP %s, not 0.5 and 65" % (when, got[0], got[1]))


def first_run(unit, port, pos, names):
    walk = Walk(unit)
    # The first AIS sentence brings the AIS menu; tracking is off: nothing
    # decoded, and the list does not open.
    port.send_recording(unit)
    if table(unit):
        unit.fail("targets decoded with tracking off")
    walk.open_ais_menu()
    walk.to_sub_line(LIST_LINE)
    if not walk.menu_click_is("east", lambda: True, BAD):
        unit.fail("the target list gave no bad click with tracking off")

    walk.limits_editor()
    enter_limits(walk)
    # "Save" asks "Save Changes?"; east is its "yes". Nothing is stored
    # before the answer.
    walk.key("east", LIMITS_EDIT)
    if unit.word("SCPA") is not None or unit.word("STCP") is not None:
        unit.fail("limits stored before the answer")
    walk.key("east", LIMITS_EDIT)
    unit.until("the saved limits", 120, lambda: unit.word("STCP") == "65", 0.2)
    if unit.run("get", "SCPA")[1].split()[:2] != ["0.5", "float"]:
        unit.fail("SCPA stored as %r, not the float 0.5" % unit.run("get", "SCPA")[1])
    check_limits(unit, "saved")
    unit.until("the editor closed", 120, lambda: walk.editor_row() is None, 0.2)

    walk.to_sub_line(TRACK_LINE)
    walk.menu_step("east", lambda: unit.word("SAIS") == "1")
    rows = fill_table(unit, port, pos, names)

    walk.to_sub_line(LIST_LINE)
    if not walk.menu_click_is("east", lambda: walk.list_row() == 0, GOOD):
        unit.fail("the target list gave no good click with %d targets" % len(rows))
    walk.compare("unit_ais_list_first.png", LIST)
    # Down to the last target: a good step per target (the highlight moves
    # down the page, then the page scrolls under it), then the bad click.
    for index in range(1, len(rows)):
        if not walk.click_is("south", LIST, GOOD):
            unit.fail("south to target %d gave no good click" % index)
    if walk.list_row() != min(len(rows), 8) - 1:
        unit.fail("the highlight of the last target is on row %s" % walk.list_row())
    walk.compare("unit_ais_list_last.png", LIST)
    # The list stands still: its MMSI column and the highlighted row. The
    # other columns are live (a target's next report redraws its course and
    # speed), and a loaded unit may draw one between the two looks.
    last = unit.area(MMSI_COLUMN), walk.list_row()
    if not walk.click_is("south", lambda: True, BAD):
        unit.fail("south past the last of %d targets gave no bad click" % len(rows))
    if (unit.area(MMSI_COLUMN), walk.list_row()) != last:
        unit.fail("south past the last target moved the list")
    walk.key("exit", LIST)
    return len(rows)


def second_run(unit, port, pos, names):
    walk = Walk(unit)
    check_limits(unit, "after the restart")
    if unit.word("SAIS") != "1":
        unit.fail("tracking is %s after the restart" % unit.word("SAIS"))
    # Tracking kept: the recording alone fills the table again.
    rows = fill_table(unit, port, pos, names)
    walk.open_ais_menu()
    walk.limits_editor()
    walk.key("east", LIMITS_EDIT)
    walk.compare("unit_ais_cpa.png", LIMITS_EDIT)
    for _ in range(5):
        walk.key("east", LIMITS_EDIT)
    walk.compare("unit_ais_tcpa.png", LIMITS_EDIT)
    # Nothing changed: EXIT leaves the text, then the editor without a question.
    walk.key("exit", LIMITS_EDIT)
    walk.key("exit", LIMITS_EDIT)
    unit.until("the editor closed", 120, lambda: walk.editor_row() is None, 0.2)
    check_limits(unit, "after the editor opened again")
    return len(rows)


def main():
    pos, names = expected()
    unit = StartedUnit(CORVEL, SRC, "corvel-ais-unit-")
    unit.wait_for_control()
    unit.until("the normal run", 180, lambda: unit.word("CCST") == "3" and int(unit.word("CVEW") or 0) >= 20)
    port = AisPort(unit.root)
    count = first_run(unit, port, pos, names)
    try:
        unit.menu(NO_MENU)
    except SystemExit as err:
        unit.fail(str(err))
    port.close()
    # The power key's shut-down ends the process with the board's
    # power-down status, 10.
    status = unit.power_off()
    if status != 10:
        unit.fail("the power key's shut-down ended with %s" % status)

    unit = StartedUnit(CORVEL, SRC, "corvel-ais-unit-", root=unit.root)
    unit.wait_for_control()
    unit.until("the normal run again", 180, lambda: unit.word("CCST") == "3" and int(unit.word("CVEW") or 0) >= 20)
    port = AisPort(unit.root)
    again = second_run(unit, port, pos, names)
    port.close()
    unit.stop()
    unit.remove_root()
    print("limits 0.5 NM and 65 min kept, %d targets listed, %d after the restart" % (count, again))


main()
