#!/usr/bin/env python3
"""A route of the running unit's "Waypoints, Routes, Tracks" window on the
root that nav_fixture seeds (see unit_nav_window_test.py; RTE holds W01,
W02, W01), driven by keys:
 1. RTE's "Info" popup, compared with the reviewed picture, closed with EXIT.
 2. "Add/Remove" on RTE: inside it the first W01 goes by its "Delete"
    (W02, W01); from Thirteen W03 is appended (W02, W01, W03); both are
    written at once. Inside RTE again W03's "Reorder", NORTH once (W02, W03,
    W01, on screen only until saved: the file keeps the old order), EAST to
    place it, and "Save RTE" on the lower bar writes the new order.
 3. The power key held (an orderly shut-down), the unit started again on the
    same root: the route file keeps the new order, RTE's "Info" lists it,
    and "Travel" > "Forward" closes the window and starts navigation along
    RTE at its new first waypoint ("INIP" 1, "IDWP" W02).
The route file is read field by field: the item header (format version,
kind, record version, slot index; 8 bytes) and the 128-byte route record
(count with the hide and locked bits, creation time, 20-byte name, 50
waypoint slots), all little-endian.

The pictures (the first Info popup, the Reorder page, the Info popup after
the restart) are compared with the reviewed ones in png/ (at most 1 % of the
pixels off). Regenerate them with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_route_test
(run from the build folder), then look at them before committing.

Usage: unit_nav_route_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_nav_window_test as window  # noqa: E402  (the same arguments)
from unit_drive import NO_MENU, crop, decode_png, differs  # noqa: E402


TITLE_BAR = (0, 0, 800, 40)
ITEM_HEADER = struct.Struct("<IBBH")
ROUTE_RECORD = struct.Struct("<II20s50H")
ROUTE_NAME, ROUTE_CREATED = "RTE", 2000      # as nav_fixture stores it
HIDE_BIT, LOCKED_BIT = 1 << 30, 1 << 31

# Home in A to Z: A, Empty, MOB, RTE, Solo, TRK, Thirteen.
RTE_ROW, THIRTEEN_ROW = 3, 6
# RTE's menu: Open, Travel, Add/Remove, Edit, Delete, Duplicate, Save As,
# Move, Info. A waypoint's menu inside a route being edited: Reorder, Delete.
ADD_REMOVE = 2


def read_route(path):
    """The fields of a route file, None while it is missing or short."""
    if not os.path.exists(path):
        return None
    data = open(path, "rb").read()
    if len(data) < ITEM_HEADER.size + ROUTE_RECORD.size:
        return None
    _version, _kind, _record_version, index = ITEM_HEADER.unpack_from(data, 0)
    first, created, name, *slots = ROUTE_RECORD.unpack_from(data, ITEM_HEADER.size)
    count = first & ~(HIDE_BIT | LOCKED_BIT)
    return {"index": index, "hidden": bool(first & HIDE_BIT), "locked": bool(first & LOCKED_BIT),
            "created": created, "name": name.split(b"\0")[0].decode("latin-1"),
            "waypoints": slots[:count] if count <= len(slots) else None}


def window_drawn(u):
    """Whether the screen shows the window's title bar as the reviewed home
    screen has it."""
    rows = u.shot("title.png")
    _, _, home = decode_png(os.path.join(window.PNG_DIR, "unit_window_home.png"))
    return differs(crop(rows, TITLE_BAR), crop(home, TITLE_BAR)) < 0.01


class RouteRun(window.Run):
    def __init__(self, root, route_file, names):
        super().__init__(root)
        self.route_file = route_file
        self.names = names
        self.open_window()
        # The window is on screen once its title bar is drawn; from then on
        # only a key changes the screen outside the preview.
        self.until("the window on screen", 180, lambda: window_drawn(self))

    def presses(self, name, times):
        for _ in range(times):
            self.key(name)

    def route(self):
        """RTE's waypoints on file, by name."""
        got = read_route(self.route_file)
        if got is None or got["waypoints"] is None:
            return None
        return [self.names.get(slot, slot) for slot in got["waypoints"]]

    def until_route(self, what, want):
        self.until(what, 60, lambda: self.route() == want)

    def check_record(self):
        """What an edit of the waypoints leaves alone."""
        got = read_route(self.route_file)
        index = int(os.path.basename(self.route_file))
        if (got["index"], got["name"], got["created"], got["hidden"], got["locked"]) != \
                (index, ROUTE_NAME, ROUTE_CREATED, False, False):
            self.fail("the route file's record changed beyond its waypoints: %s" % got)

    def info(self, picture):
        """RTE highlighted in Home: its menu, "Info" (NORTH wraps to the last
        entry), the picture, EXIT."""
        self.key("east")
        self.key("north")
        self.key("east")
        self.compare(picture)
        self.key("exit")


def main():
    root = window.seeded_root("corvel-navroute-")
    slots = window.fixture_slots(root, "W01", "W02", "W03")
    names = {slot: name for name, slot in slots.items()}
    routes = os.path.join(root, "usr", "corvel", "routes")
    route_file = os.path.join(routes, os.listdir(routes)[0]) if len(os.listdir(routes)) == 1 else None
    if route_file is None:
        print("FAIL: the fixture did not store one route")
        sys.exit(1)

    u = RouteRun(root, route_file, names)
    if u.route() != ["W01", "W02", "W01"]:
        u.fail("the seeded route is %s" % u.route())
    u.presses("south", RTE_ROW)
    u.info("unit_route_info.png")

    # "Add/Remove", then into RTE: W01 highlighted, its "Delete".
    u.key("east")
    u.presses("south", ADD_REMOVE)
    u.key("east")
    u.key("east")                            # RTE opens
    u.key("east")                            # Reorder, Delete
    u.key("south")
    u.key("east")
    u.until_route("the first W01 out of RTE's file", ["W02", "W01"])
    # Back in Home on RTE; Thirteen opens on W01; W03 appended.
    u.key("west")
    u.presses("south", THIRTEEN_ROW - RTE_ROW)
    u.key("east")
    u.presses("south", 2)
    u.key("east")
    u.until_route("W03 appended in RTE's file", ["W02", "W01", "W03"])
    # Back in RTE: W03 moved one place up and placed.
    u.key("west")
    u.presses("north", THIRTEEN_ROW - RTE_ROW)
    u.key("east")
    u.presses("south", 2)
    u.key("east")                            # Reorder, Delete
    u.key("east")                            # the re-order mode
    u.key("north")
    u.compare("unit_route_reorder.png")
    u.key("east")                            # placed
    if u.route() != ["W02", "W01", "W03"]:
        u.fail("the move reached the file before the save: %s" % u.route())
    u.key("exit")                            # the lower bar, "Save RTE"
    u.key("east")
    u.until_route("the new order in RTE's file", ["W02", "W03", "W01"])
    u.check_record()
    u.power_off()

    u = RouteRun(root, route_file, names)
    if u.route() != ["W02", "W03", "W01"]:
        u.fail("after the restart RTE's file holds %s" % u.route())
    u.presses("south", RTE_ROW)
    u.info("unit_route_info_edited.png")
    # "Travel" is the second entry, "Forward" the first of its submenu.
    u.key("east")
    u.key("south")
    u.key("east")
    u.key("east")
    u.until("the window closed", 180, lambda: u.value("CMNU") == NO_MENU)
    u.until("navigation along RTE from W02", 180, lambda: u.value("INIP") == 1 and u.value("IDWP") == slots["W02"])
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
