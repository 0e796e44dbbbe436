#!/usr/bin/env python3
"""A user's walk through the running unit's "Waypoints, Routes, Tracks"
window on an empty store (only the unit's identity seeded; gps-02.nmea
loops into the GPS port), checked on the store's files:
 1. Options > New > New Waypoint proposes "WP001" at the boat with the GPS
    time; Save adds a row, "CLWC" announces its slot and the slot's file is
    written.
 2. Edit: NORTH on the name's first letter makes "XP001"; Save rewrites
    the file.
 3. A second waypoint, "WP002", once the boat has moved.
 4. The sort orders "Z to A" and "Newest".
 5. New > New Route, Plan Route, both waypoints appended, "Save RT001" on
    the lower bar: the route's file holds the two.
 6. Search By Name "XP" finds XP001 in Home and in RT001; Jump To.
 7. RT001 and WP002 deleted by their menus: their files go.
 8. The power key held: an orderly shut-down (status 10); restarted on the
    same root, XP001 alone is left and the next new waypoint is "WP003".

Pictures in png/ (at most 1 % of the pixels off by more than 24 in a
channel); regenerate them with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_walk_test
(run from the build folder), then look at them before committing.

Usage: unit_nav_walk_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from unit_nav_window_test import PNG_DIR, SRC, Run, WINDOW_MENU, stored_slot  # noqa: E402
from unit_nav_route_dialogs_test import route_waypoints  # noqa: E402
from unit_nav_search_test import presses  # noqa: E402
from unit_drive import NO_MENU, amber, decode_png, differs, within  # noqa: E402

# The waypoint dialogs' rows below the name: Icon Category, Icon,
# Visibility, Latitude, Longitude, then "Save".
ROWS_TO_SAVE = 6


# What tells one run from another on the pictures: the preview, the info
# panel's position and times, and a waypoint dialog's position rows and
# time footer (the boat is where the looping GPS record has got to).
RUN_DEPENDENT = (Run.PREVIEW, (600, 210, 200, 230), (198, 268, 404, 212))
# The list's rows: the first one's middle and the pitch.
FIRST_ROW_Y, ROW_PITCH = 168, 41


class Walk(Run):
    def highlighted_row(self):
        """The list row the amber frame stands on, None without."""
        rows = self.drive.rows(os.path.join(self.root, "rows.png"))
        for i in range(6):
            y = FIRST_ROW_Y + i * ROW_PITCH
            if rows is not None and any(amber(rows[y][3 * x:3 * x + 3]) for x in range(0, 8)):
                return i
        return None

    def to_row(self, want):
        now = self.until("a highlighted row", 120, lambda: self.highlighted_row() is not None and
                         [self.highlighted_row()])[0]
        for _ in range(abs(want - now)):
            self.key("south" if want > now else "north")

    def compare(self, name, limit=180):
        """The screen against the reviewed picture outside the parts that
        depend on the run; shot again until it matches (limit bounds the
        failure: a loaded unit may take a minute to draw a dialog)."""
        if os.environ.get("CORVEL_REGENERATE_PNG"):
            return super().compare(name, limit)
        _, _, want = decode_png(os.path.join(PNG_DIR, name))
        share = [1.0]
        self.no_alarm()

        def matches():
            got = self.shot("got-" + name)
            share[0] = differs(blank(got), blank(want))
            return share[0] <= 0.01
        if within(limit, matches, 0.2) is None:
            self.fail("%s: %.1f %% of the pixels differ (picture kept in %s)" % (name, 100 * share[0], self.root))

    def fail(self, text):
        """Keeps the screen the walk stopped on beside the log."""
        self.drive.run("shot", os.path.join(self.root, "failed.png"))
        super().fail(text)


def blank(rows):
    """The rows with the run-dependent parts painted black."""
    out = [bytearray(r) for r in rows]
    for x, y, w, h in RUN_DEPENDENT:
        for r in out[y:y + h]:
            r[3 * x:3 * (x + w)] = bytes(3 * w)
    return out


def file_of(root, kind, slot):
    return os.path.join(root, "usr", "corvel", kind, str(slot))


def stored(path):
    return open(path, "rb").read() if os.path.exists(path) else None


def lower_bar_options(u, from_list=True):
    """From the list (or from the lower bar, where an empty list and a
    route saved there leave the window): its Options menu on "New"."""
    if from_list:
        u.key("exit")
    u.key("east")


def new_waypoint(u, from_list=True):
    """Options > New > New Waypoint: the dialog on its name row."""
    lower_bar_options(u, from_list)
    u.key("east")                              # New Group, New Waypoint, New Route
    u.key("south")
    u.key("east")


def save_dialog(u):
    for _ in range(ROWS_TO_SAVE):
        u.key("south")
    u.key("east")


def main():
    root = tempfile.mkdtemp(prefix="corvel-navwalk-")
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
    routes = os.path.join(root, "usr", "corvel", "routes")

    u = Walk(root)
    u.open_window()                            # Home, empty: on the lower bar

    # 1. A new waypoint at the boat.
    new_waypoint(u, from_list=False)
    u.compare("unit_walk_new_waypoint.png")
    first_pos = (u.value("ILAT"), u.value("ILON"))
    save_dialog(u)
    wp001 = u.until("WP001 on file", 180, lambda: stored_slot(root, "WP001"))
    if u.value("CLWC") != wp001:
        u.fail("\"CLWC\" is %s, not the new slot %d" % (u.value("CLWC"), wp001))
    before_edit = stored(file_of(root, "wpts", wp001))

    # 2. Its name edited: the row's menu opens on "Edit".
    u.key("east")
    u.key("east")                              # "Edit Waypoint", on the name
    u.key("east")                              # the editor, on "W"
    u.key("north")                             # "X"
    u.compare("unit_walk_edit_name.png")
    u.key("exit")                              # the text taken, row level
    save_dialog(u)
    u.until("XP001 on file", 180, lambda: stored_slot(root, "XP001") == wp001)
    if stored(file_of(root, "wpts", wp001)) == before_edit:
        u.fail("the edit left the slot's file unchanged")

    # 3. A second waypoint once the boat has moved.
    u.until("the boat to move", 180, lambda: (u.value("ILAT"), u.value("ILON")) != first_pos)
    new_waypoint(u)
    save_dialog(u)
    wp002 = u.until("WP002 on file", 180, lambda: stored_slot(root, "WP002"))
    if wp002 == wp001:
        u.fail("WP002 took XP001's slot")

    # 4. The sort bar: north from the first row is the lower bar, north
    # again the sort bar; East steps the order.
    u.key("north")
    u.key("north")
    u.key("east")
    u.compare("unit_walk_z_to_a.png")
    u.key("east")
    u.compare("unit_walk_newest.png")
    u.key("west")
    u.key("west")                              # A to Z again
    u.key("south")
    u.key("south")                             # the list: WP002, XP001

    # 5. A route planned from both waypoints and saved on the lower bar.
    lower_bar_options(u)
    u.key("east")
    u.key("south")
    u.key("south")
    u.key("east")                              # the dialog, on the name RT001
    u.key("south")                             # Visibility
    u.key("south")                             # Plan Route
    u.key("east")
    route0 = os.path.join(routes, "0")
    u.until("RT001's file", 180, lambda: route_waypoints(route0) == [])
    # The list again, RT001 highlighted above WP002 and XP001.
    u.key("south")
    u.key("east")                              # WP002 appended
    u.until("WP002 in the route", 180, lambda: route_waypoints(route0) == [wp002])
    u.key("south")
    u.key("east")                              # XP001 appended
    u.until("two waypoints in the route", 180, lambda: route_waypoints(route0) == [wp002, wp001])
    for _ in range(2):
        u.key("north")
    u.key("north")                             # the lower bar, "Save RT001"
    u.key("east")
    u.until("RT001 saved with two waypoints", 180, lambda: len(route_waypoints(route0) or []) == 2)

    # 6. Search By Name "XP", from the lower bar the save left.
    lower_bar_options(u, from_list=False)
    u.key("south")
    u.key("south")                             # "Search By"
    u.key("east")                              # its entries, on "Name"
    u.key("east")                              # "Search By Name"
    for char in "XP":
        u.key("east")
        n = presses(char)
        for _ in range(abs(n)):
            u.key("north" if n > 0 else "south")
    u.key("exit")
    u.key("south")                             # "Enter"
    u.key("east")
    if u.value("CMNU") != WINDOW_MENU:
        u.fail("the window closed")
    u.compare("unit_walk_search_xp.png")
    u.key("east")                              # the result's menu, "Jump To"
    u.key("east")
    u.compare("unit_walk_jump_to.png")

    # 7. RT001 and WP002 deleted: a route's "Delete" is the fifth entry of
    # its menu, a waypoint's the second; then "Selected" and Yes.
    u.to_row(0)
    u.key("east")
    for _ in range(4):
        u.key("south")
    u.key("east")
    u.key("east")
    u.key("east")
    u.until("RT001's file to go", 180, lambda: not os.path.exists(route0))
    u.to_row(0)                                # WP002, XP001
    u.key("east")
    u.key("south")
    u.key("east")
    u.key("east")
    u.key("east")
    u.to_row(0)
    u.key("exit")                              # the lower bar
    u.key("exit", effect=lambda: u.value("CMNU") == NO_MENU)
    u.until("WP002's file to go", 180, lambda: not os.path.exists(file_of(root, "wpts", wp002)))

    # 8. An orderly shut-down and a restart on the same root.
    u.power_off()
    u = Walk(root)
    u.open_window()
    if os.listdir(routes) or stored_slot(root, "WP002") is not None or stored_slot(root, "XP001") != wp001:
        u.fail("the restart did not keep XP001 alone")
    u.compare("unit_walk_restart.png")
    new_waypoint(u)
    u.until("the name counter at 3", 180, lambda: u.value("SWID") == 3)
    u.compare("unit_walk_wp003.png")
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
