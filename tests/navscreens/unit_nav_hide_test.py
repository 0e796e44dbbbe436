#!/usr/bin/env python3
"""Hiding and showing in the running unit's "Waypoints, Routes, Tracks"
window on the seeded root of unit_nav_window_test.py (Home: A > B > C,
Thirteen, Empty, MOB, Solo, route RTE, track TRK): Options > "Select All
and. . ." > "Hide" sets the hide bit in the slot files of what Home holds
(the man-overboard waypoint is left), the info panel of group A reads
"Hidden", and "Show" clears the bits again.

The screen with A's panel is compared with the reviewed picture in png/ (at
most 1 % of the pixels off by more than 24 in a channel). Regenerate it with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_hide_test
(run from the build folder), then look at it before committing.

Usage: unit_nav_hide_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from unit_nav_window_test import Run, fixture_slots, seeded_root  # noqa: E402

HIDE_BIT = 0x40
# The Options menu: New, Select Multiple and . . ., Search By, Select All and. . .;
# below the last: Delete, Show, Hide (no Export: nothing would take the
# exported items).
SELECT_ALL_AND = 3
SHOW, HIDE = 1, 2


def hidden(root, slot):
    """The hide bit of the record in a waypoint or group slot's file."""
    data = open(os.path.join(root, "usr", "corvel", "wpts", str(slot)), "rb").read()
    return bool(data[8] & HIDE_BIT)


def select_all_and(u, entry):
    """From the list: the lower bar, its Options menu, "Select All and. . ."
    and the entry below it."""
    u.key("exit")                              # the lower bar
    u.key("east")                              # Options, on "New"
    for _ in range(SELECT_ALL_AND):
        u.key("south")
    u.key("east")                              # its list, on "Delete"
    for _ in range(entry):
        u.key("south")
    u.key("east")                              # runs, the menu closes


def main():
    root = seeded_root("corvel-navhide-")
    slots = fixture_slots(root, "A", "Solo", "MOB", "W05")

    u = Run(root)
    u.open_window()                            # Home, A highlighted
    select_all_and(u, HIDE)
    u.until("A and Solo hidden on file", 20, lambda: hidden(root, slots["A"]) and hidden(root, slots["Solo"]))
    if hidden(root, slots["MOB"]):
        u.fail("the man-overboard waypoint was hidden")
    if hidden(root, slots["W05"]):
        u.fail("a waypoint inside a group got a hide bit of its own")
    u.key("south")                             # the list, A's panel
    u.compare("unit_hide_group_a.png")

    select_all_and(u, SHOW)
    u.until("A and Solo shown on file", 20,
            lambda: not hidden(root, slots["A"]) and not hidden(root, slots["Solo"]))
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
