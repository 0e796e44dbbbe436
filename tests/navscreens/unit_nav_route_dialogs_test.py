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

from unit_nav_window_test import Run, fixture_slots, seeded_root  # noqa: E402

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
    u.key("north")                             # the lower bar, "Options"
    u.key("east")                              # its menu, on "New"
    u.key("east")                              # New Group, New Waypoint, New Route
    u.key("south")
    u.key("south")
    u.key("east")                              # the dialog, on the name RT002
    u.key("south")                             # Visibility
    u.key("south")                             # Plan Route
    u.key("east")
    u.until("the new route's file", 10, lambda: route_waypoints(new_route) == [])
    # The list again, RT002 highlighted (A, Empty, MOB, RT002, RTE, Solo,
    # TRK, Thirteen): Solo two rows down, Thirteen two more.
    u.key("south")
    u.key("south")
    u.key("east")                              # Solo appended
    u.until("Solo in the route", 10, lambda: route_waypoints(new_route) == [solo])
    u.key("south")
    u.key("south")
    u.key("east")                              # Thirteen opened, W01 first
    u.key("east")                              # W01 appended
    u.until("two waypoints in the route", 10, lambda: route_waypoints(new_route) == [solo, w01])
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
