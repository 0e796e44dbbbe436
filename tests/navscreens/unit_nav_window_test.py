#!/usr/bin/env python3
"""The running unit's "Waypoints, Routes, Tracks" window on a seeded root:
nav_fixture seeds the tree through the store's own calls (Home: A > B > C,
Thirteen, Empty, MOB, Solo, route RTE, track TRK); the unit starts on that
root, gps-02.nmea loops into the GPS port from its first fix, and the
window is opened by keys from the Nav tab. Then: the sort orders "Z to A"
and "Distance", a group opened and left, a waypoint's and a route's Delete >
Selected > Yes by the popup menus (the route's file goes at once, the
waypoint's when the window closes), a restart on the same root (the tree
and the deletions kept), and Go To a waypoint of a group by its menu (the
window closes, navigation to that waypoint starts).
The first run's GPS gives no date (the recording with the date fields of
its RMC sentences empty): a "Mark" on the express menu after the window closed
stores a waypoint that the restart's collection and the second window's
close keep (undated, no group took it, and it went).

The first screen and the "Z to A" screen are compared with the reviewed
pictures in png/ (at most 1 % of the pixels off by more than 24 in a
channel). Regenerate them with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_window_test
(run from the build folder), then look at them before committing.

Usage: unit_nav_window_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import subprocess
import sys
import tempfile

CORVEL, FIXTURE, SRC = sys.argv[1], sys.argv[2], sys.argv[3]
HERE = os.path.dirname(os.path.abspath(__file__))
PNG_DIR = os.path.join(HERE, "png")
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import (ANSWER_LIMIT, EXPRESS_MENU, MAIN_MENU, MENU_BOX, NO_MENU, StartedUnit, amber,  # noqa: E402
                        decode_png, differs, until, within, write_png)

SCREEN = (0, 0, 800, 480)
GPS = os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea")
WINDOW_MENU = 13   # "CMNU" while the window is up
NAV_TAB_LINES = ["Saved Tracks Defaults", "Waypoint Settings", "Current Track", "Waypoints, Routes, Tracks"]


def stored_slot(root, name):
    """The slot of the waypoint file holding a record named name, None without."""
    folder = os.path.join(root, "usr", "corvel", "wpts")
    for entry in os.listdir(folder):
        data = open(os.path.join(folder, entry), "rb").read()
        if len(data) >= 8 + 28 and data[8 + 16:8 + 28].split(b"\0")[0] == name.encode():
            return int(entry)
    return None


def without_date(root):
    """gps-02.nmea with the date field of its RMC sentences (the only ones
    with a date) left empty, as a receiver sends them before it has the
    time: a GPS that gives a position, speed and course and no date. The
    copy's path, in root."""
    path = os.path.join(root, "gps-02-no-date.nmea")
    with open(GPS, "rb") as f, open(path, "wb") as out:
        for line in f:
            if line[3:6] == b"RMC":
                body = line.strip()[1:].split(b"*")[0].split(b",")
                body[9] = b""
                body = b",".join(body)
                sum_ = 0
                for c in body:
                    sum_ ^= c
                line = b"$%s*%02X\r\n" % (body, sum_)
            out.write(line)
    return path


def seeded_root(prefix):
    """A fresh root with a unit identity and nav_fixture's tree in it."""
    root = tempfile.mkdtemp(prefix=prefix)
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
    subprocess.run([FIXTURE, root], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return root


def fixture_slots(root, *names):
    """The slots of the seeded waypoints and groups named; the test fails at
    once when the fixture stored one of them nowhere."""
    slots = {name: stored_slot(root, name) for name in names}
    missing = [name for name, slot in slots.items() if slot is None]
    if missing:
        print("FAIL: the fixture stored no", ", ".join(missing))
        sys.exit(1)
    return slots


class Run:
    """The unit started (again) on a seeded root, driven through its window."""

    def __init__(self, root):
        self.root = root
        self.drive = StartedUnit(CORVEL, SRC, None, root=root)
        self.drive.wait_for_control()

    def stop(self):
        self.drive.stop()

    def fail(self, text):
        self.drive.fail(text)

    def step(self, what, fn, *args, **kw):
        try:
            return fn(*args, **kw)
        except SystemExit as err:
            self.fail("%s: %s" % (what, err))

    def value(self, key):
        return self.drive.value(key)

    def key(self, name, effect=None):
        """A key the window answers on the screen outside the preview and
        the title bar (see press()), or, with the effect given, a key that
        opens or closes the window and may reach a menu still closing."""
        if effect is not None:
            what = "the screen to answer " if isinstance(effect, tuple) else "the effect of "
            return self.step("key " + name, self.drive.set_by_key, name, what + name, effect,
                             again=self.drive.MENU_AGAIN_SEC)
        return self.press(name)

    def until(self, what, limit, check):
        return self.step(what, until, what, limit, check)

    def open_window(self, gps=GPS):
        """The normal run, a GPS, then the window from the Nav tab by keys."""
        self.until("the normal run", 180, lambda: self.value("CCST") == 3 and (self.value("CVEW") or 0) >= 20)
        self.drive.play(gps, loop=True, steady=True)
        self.until("the GPS detection", 180, lambda: self.drive.run("get", "QTTG")[1].strip().endswith("valid"))
        self.nav_tab_to(NAV_TAB_LINES[-1])
        # East may be passed over just after south: pressed until it opens.
        self.step("the window", self.drive.set_by_key, "east", "the window",
                  lambda: self.value("CMNU") == WINDOW_MENU)

    def nav_tab_to(self, name):
        """The main menu opened on the Nav tab, its frame on the line name."""
        self.step("the main menu", self.drive.menu, MAIN_MENU)
        # The main menu opens on the Setup tab (or the tab shown last). The
        # Nav tab is found by where the selected tab begins, read after each
        # key, never counted: a loaded unit may take a move pressed again
        # twice, and a count then passes the tab.
        self.step("the Nav tab", self.drive.to_tab, "Nav", "west")
        # The walk reads where the frame stands after each key, never counts:
        # a press the menu passed over while something else in its box was
        # drawn would pass for a step, and EAST would open another line.
        want = NAV_TAB_LINES.index(name)
        for _ in range(4 * len(NAV_TAB_LINES)):
            now = self.nav_tab_line()
            if now == want:
                break
            self.key("south" if now is None or now < want else "north", effect=MENU_BOX)
        else:
            self.fail("the Nav tab's frame never reached %s" % name)

    # The main menu's lines below its tabs: 54 rows each from row 40; the
    # frame of the highlighted one runs across the panel, 401 pixels.
    LINES_TOP, LINE_ROWS, FRAME_RUN = 40, 54, 300

    def nav_tab_line(self):
        """The Nav tab's highlighted line once two looks agree, None while
        the frame stands on the tab itself."""
        def line():
            rows = self.drive.rows(os.path.join(self.drive.root, "line.png"))
            if rows is None:
                return None
            for y in range(self.LINES_TOP, self.LINES_TOP + self.LINE_ROWS * len(NAV_TAB_LINES)):
                run = best = 0
                for x in range(len(rows[y]) // 3):
                    run = run + 1 if amber(rows[y][3 * x:3 * x + 3]) else 0
                    best = max(best, run)
                if best >= self.FRAME_RUN:
                    return (y - self.LINES_TOP) // self.LINE_ROWS
            return None

        def agreed():
            a, b = line(), line()
            return (a,) if a == b else None
        return self.until("the Nav tab's frame to stand", ANSWER_LIMIT, agreed)[0]

    # The chart preview's box and the title bar (where the GPS alarms come
    # and go) change by themselves, so a key's answer is looked for on the
    # rest of the screen.
    PREVIEW = (418, 58, 362, 148)
    TITLE_HEIGHT = 40

    def still(self, rows):
        """The screen below the title bar with the preview cut out."""
        x, y, w, h = self.PREVIEW
        return [bytes(r[:3 * x]) + bytes(r[3 * (x + w):]) if y <= i < y + h else bytes(r)
                for i, r in enumerate(rows) if i >= self.TITLE_HEIGHT]

    def still_parts(self):
        """The still parts of the screen now, None when the unit refused the
        shot."""
        rows = self.drive.rows(os.path.join(self.root, "still.png"))
        return self.still(rows) if rows is not None else None

    def settled_parts(self, limit=20):
        """The still parts once two shots in a row agree: a loaded unit may
        still be drawing the answer to the key before, which would pass for
        the answer to the next one. limit bounds the wait; the last shot is
        taken when the screen never settles."""
        return self.drive.settled(os.path.join(self.root, "still.png"), self.still, limit, 0.1, strict=False)

    def press(self, name, limit=ANSWER_LIMIT * 2):
        """One press of a key the window takes, and the window's answer on
        the screen. The window's keys go to the navigation task ("TNAV"),
        which counts each key it handled ("CNKY"); its questions' keys to
        the message box task. A press the alarm task took is pressed again,
        any other never (see unit_drive's press()). limit bounds the
        failure, it is no pause."""
        window = self.value("TNAV")
        owner, (before, handled) = self.step(
            "key " + name, self.drive.press, name, 100,
            lambda again: (self.settled_parts(), self.value("CNKY") or 0), limit)
        if owner == window:
            self.until("the window to take " + name, limit, lambda: (self.value("CNKY") or 0) > handled)
        self.until("the screen to answer " + name, limit, lambda: self.still_parts() not in (None, before))

    def power_off(self, status=10):
        """Holds the power key until the unit has shut down in order (exit
        status 10)."""
        got = self.drive.power_off()
        if got != status:
            self.fail("the power key ended the unit with status %s" % got)

    def no_alarm(self):
        """Waits until no alarm's or note's box stands over the window's
        title bar: a picture to compare with the reviewed one."""
        self.step("the screen", self.drive.no_alarm)

    def shot(self, name):
        path = os.path.join(self.root, name)
        rows = self.drive.rows(path)
        if rows is None:
            self.fail("no screen shot")
        return rows

    def settled_screen(self, path, limit):
        """The whole screen once its still parts agree in two shots in a row
        (the preview and the title bar change by themselves), kept in path."""
        self.step("the screen", self.drive.settled, path, self.still, limit)
        return decode_png(path)[2]

    def compare(self, name, limit=180):
        """The screen against the reviewed picture, taken once it settled.
        The state a key changed is read before the display task has drawn
        it, and the screen may settle on the picture before it first:
        settled again until it matches; limit bounds the failure, it is no
        pause."""
        got = os.path.join(self.root, "got-" + name)
        path = os.path.join(PNG_DIR, name)
        self.no_alarm()
        if os.environ.get("CORVEL_REGENERATE_PNG"):
            write_png(path, 800, 480, self.settled_screen(got, limit))
            print("wrote", path)
            return
        _, _, want = decode_png(path)
        share = [1.0]

        def matches():
            share[0] = differs(self.settled_screen(got, limit), want)
            return share[0] <= 0.01
        if within(limit, matches, 0.2) is None:
            self.fail("%s: %.1f %% of the pixels differ (picture kept in %s)" % (name, 100 * share[0], self.root))


def main():
    root = seeded_root("corvel-navwin-")
    slots = fixture_slots(root, "Solo", "W01")
    solo, w01 = slots["Solo"], slots["W01"]
    routes = os.path.join(root, "usr", "corvel", "routes")
    if not os.listdir(routes):
        print("FAIL: the fixture stored no route")
        sys.exit(1)
    solo_file = os.path.join(root, "usr", "corvel", "wpts", str(solo))

    u = Run(root)
    u.open_window(without_date(root))
    u.compare("unit_window_home.png")          # Home, A to Z, A highlighted
    # The sort bar: north twice (lower bar, upper bar), then the orders.
    u.key("north")
    u.key("north")
    u.key("east")
    u.compare("unit_window_z_to_a.png")
    for _ in range(3):                         # Newest, Oldest, Distance
        u.key("east")
    u.shot("distance.png")
    for _ in range(4):
        u.key("west")
    # Back to the list: south twice; A is the first row. East opens its
    # menu, East on "Open" opens it; West comes back.
    u.key("south")
    u.key("south")
    u.key("east")
    u.key("east")
    opened = u.shot("group_a.png")
    u.key("west")
    if u.shot("home_again.png") == opened:
        u.fail("West left the group open")

    # Solo (row 5: A, Empty, MOB, RTE, Solo, TRK, Thirteen): Delete >
    # Selected > Yes.
    for _ in range(4):
        u.key("south")
    u.key("east")                              # its menu, on "Edit"
    u.key("south")                             # "Delete"
    u.key("east")                              # "Selected"
    u.key("east")                              # the question
    u.key("east")                              # Yes
    if not os.path.exists(solo_file):
        u.fail("the waypoint's file went before the window closed")
    # RTE is now the fourth row; its "Delete" is the fifth entry.
    for _ in range(3):
        u.key("south")
    u.key("east")
    for _ in range(4):
        u.key("south")
    u.key("east")
    u.key("east")
    u.key("east")
    u.until("the route's file to go", 180, lambda: not os.listdir(routes))
    u.key("exit")                              # the lower bar
    u.key("exit", effect=lambda: u.value("CMNU") == NO_MENU)
    u.until("the waypoint's file to go", 180, lambda: not os.path.exists(solo_file))
    if u.value("IDTM") is not None:
        u.fail("the GPS gave a date")
    # "Mark", the express menu's first line, with that GPS.
    wpts = os.path.join(root, "usr", "corvel", "wpts")
    before = set(os.listdir(wpts))
    u.step("the express menu", u.drive.menu, EXPRESS_MENU)
    u.step("the mark", u.drive.set_by_key, "east", "a new waypoint file", lambda: set(os.listdir(wpts)) - before, 20)
    u.step("no menu", u.drive.menu, NO_MENU)
    mark_file = os.path.join(wpts, sorted(set(os.listdir(wpts)) - before)[0])
    # It may take Solo's slot: it is known by its name from here on, read
    # once the file is whole.

    def name():
        data = open(mark_file, "rb").read()
        return data[8 + 16:8 + 28].split(b"\0")[0].decode() if len(data) >= 8 + 28 else ""
    mark = u.until("the mark's name in its file", 60, name)
    # An orderly shut-down: the mark's group link is written before the end.
    u.power_off()

    # Restarted on the same root: the deletions and the groups are kept.
    u = Run(root)
    u.open_window()
    if stored_slot(root, "Solo") is not None or os.listdir(routes):
        u.fail("a deleted item came back at the restart")
    if stored_slot(root, mark) is None:
        u.fail("the mark %s made without a GPS date was lost at the restart" % mark)
    if not os.listdir(os.path.join(root, "usr", "corvel", "tracks")):
        u.fail("the seeded track was lost")
    u.shot("restart.png")
    # Thirteen is the fifth row (A, Empty, MOB, TRK, Thirteen: capitals
    # first); W01 its first. "Go To" is the seventh entry of a waypoint's
    # menu.
    for _ in range(4):
        u.key("south")
    u.key("east")
    u.key("east")
    u.key("east")
    for _ in range(6):
        u.key("south")
    # Go To starts from the boat: without a position fix yet (a loaded unit
    # restarted reads the recording slowly) it is refused with a bad click.
    u.until("a position fix", 180, lambda: u.value("IPFI") not in (None, 0))
    u.key("east", effect=lambda: u.value("CMNU") == NO_MENU)
    u.until("navigation to W01", 180, lambda: u.value("INIP") == 1 and u.value("IDWP") == w01)
    # The window's close collected before navigation started.
    if stored_slot(root, mark) is None:
        u.fail("the mark %s made without a GPS date was lost when the window closed" % mark)
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
