#!/usr/bin/env python3
"""Hiding and showing in the running unit's "Waypoints, Routes, Tracks"
window on the seeded root of unit_nav_window_test.py (Home: A > B > C,
Thirteen, Empty, MOB, Solo, route RTE, track TRK), gps-02.nmea looping into
the GPS port, all by keys:
 1. Options > "Select Multiple and . . ." > "Hide", group A picked by its
    "Select" entry, "Done" on the lower bar: A's slot file has its hide bit,
    nothing else in Home nor inside A got one, and A's info panel reads
    "Hidden".
 2. The power key held (an orderly shut-down), the unit started again on the
    same root: A is still hidden, on file and in its panel.
 3. "Select Multiple and . . ." > "Show" on A: the bit is cleared, the panel
    reads "Visible" again, and so it stays across a second shut-down.

The screens with A's panel are compared with the reviewed pictures in png/
(at most 1 % of the pixels off by more than 24 in a channel). Regenerate
them with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_hide_test
(run from the build folder), then look at them before committing.

Usage: unit_nav_hide_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from unit_nav_window_test import Run, fixture_slots, seeded_root  # noqa: E402

HIDE_BIT = 0x40
# The Options menu: New, Select Multiple and . . ., Search By, Select All
# and. . ., Set As Default. "Select Multiple and . . ." holds Delete,
# Duplicate, Move, Show, Hide, Set Waypoint Icon.
SELECT_MULTIPLE_AND = 1
SHOW, HIDE = 3, 4


def hidden(root, slot):
    """The hide bit of the record in a waypoint or group slot's file."""
    data = open(os.path.join(root, "usr", "corvel", "wpts", str(slot)), "rb").read()
    return bool(data[8] & HIDE_BIT)


def hidden_ones(root, slots):
    return sorted(name for name, slot in slots.items() if hidden(root, slot))


def select_multiple_and(u, entry):
    """From the list, A highlighted: the lower bar, its Options menu,
    "Select Multiple and . . ." and the entry below it; then A picked by the
    "Select" of its menu, and "Done" on the lower bar."""
    u.key("exit")                            # the lower bar
    u.key("east")                            # Options, on "New"
    for _ in range(SELECT_MULTIPLE_AND):
        u.key("south")
    u.key("east")                            # its list, on "Delete"
    for _ in range(entry):
        u.key("south")
    u.key("east")                            # selecting; the list, on A
    u.key("east")                            # A's menu: Open, Select
    u.key("south")
    u.key("east")                            # A marked
    u.key("exit")                            # the lower bar: "Done"
    u.key("east")          # the busy notice, then back


def main():
    root = seeded_root("corvel-navhide-")
    slots = fixture_slots(root, "A", "B", "WC", "Solo", "MOB", "W05", "Thirteen", "Empty")

    u = Run(root)
    u.open_window()                            # Home, A highlighted
    select_multiple_and(u, HIDE)
    u.until("A hidden on file", 180, lambda: hidden(root, slots["A"]))
    if hidden_ones(root, slots) != ["A"]:
        u.fail("hidden on file: %s, not A alone" % hidden_ones(root, slots))
    u.key("south")                           # the list, A's panel
    u.compare("unit_hide_group_a.png")
    u.power_off()

    u = Run(root)
    u.open_window()
    if hidden_ones(root, slots) != ["A"]:
        u.fail("after the restart hidden on file: %s, not A alone" % hidden_ones(root, slots))
    u.compare("unit_hide_group_a.png")
    select_multiple_and(u, SHOW)
    u.until("A shown on file", 180, lambda: not hidden(root, slots["A"]))
    u.key("south")
    u.compare("unit_window_home.png")
    u.power_off()
    if hidden_ones(root, slots):
        u.fail("hidden on file after the shut-down: %s" % hidden_ones(root, slots))
    print("PASS")


if __name__ == "__main__":
    main()
