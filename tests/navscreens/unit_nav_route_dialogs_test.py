#!/usr/bin/env python3
"""The running unit's "New Route" dialog on a seeded root (see
unit_nav_window_test.py for the tree and the way the window is opened):
Options > New > New Route, "Plan Route" on the proposed name (the seeded
route RTE holds slot 0, so the new one is RT002 in slot 1), then two
waypoints appended by East (Solo in Home, W01 in Thirteen). The route's
file holds the two waypoints as soon as they are planned.

Usage: unit_nav_route_dialogs_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import struct
import sys

from unit_nav_search_test import press  # noqa: E402
from unit_nav_window_test import Run, fixture_slots, seeded_root  # noqa: E402

# A bound for the navigation task's file writes on a loaded machine (no pause).
FILE_LIMIT = 180

ROUTE_FILE_HEADER = 8  # the item file's record header before the route


def route_waypoints(path):
    """The waypoint slots of a route file, None while it is missing."""
    if not os.path.exists(path):
        return None
    data = open(path, "rb").read()
    if len(data) < ROUTE_FILE_HEADER + 128:
        return None
    first, = struct.unpack_from("<I", data, ROUTE_FILE_HEADER)
    count = first & 0x3FFFFFFF
    return list(struct.unpack_from("<%dH" % count, data, ROUTE_FILE_HEADER + 28))


def main():
    root = seeded_root("corvel-navroute-")
    slots = fixture_slots(root, "Solo", "W01")
    solo, w01 = slots["Solo"], slots["W01"]
    new_route = os.path.join(root, "usr", "corvel", "routes", "1")
    if os.path.exists(new_route):
        print("FAIL: the fixture's tree is not as expected")
        sys.exit(1)

    u = Run(root)
    u.open_window()
    # Home, A to Z: A, Empty, MOB, RTE, Solo, TRK, Thirteen; A highlighted.
    press(u, "north")                          # the lower bar, "Options"
    press(u, "east")                           # its menu, on "New"
    press(u, "east")                           # New Group, New Waypoint, New Route
    press(u, "south")
    press(u, "south")
    press(u, "east")                           # the dialog, on the name RT002
    press(u, "south")                          # Visibility
    press(u, "south")                          # Plan Route
    press(u, "east")
    u.until("the new route's file", FILE_LIMIT, lambda: route_waypoints(new_route) == [])
    # The list again, RT002 highlighted (A, Empty, MOB, RT002, RTE, Solo,
    # TRK, Thirteen): Solo two rows down, Thirteen two more.
    press(u, "south")
    press(u, "south")
    press(u, "east")                           # Solo appended
    u.until("Solo in the route", FILE_LIMIT, lambda: route_waypoints(new_route) == [solo])
    press(u, "south")
    press(u, "south")
    press(u, "east")                           # Thirteen opened, W01 first
    press(u, "east")                           # W01 appended
    u.until("two waypoints in the route", FILE_LIMIT, lambda: route_waypoints(new_route) == [solo, w01])
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
