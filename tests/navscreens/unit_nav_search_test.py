#!/usr/bin/env python3
"""The running unit's search in the "Waypoints, Routes, Tracks" window on the
seeded root of unit_nav_window_test.py (Home: A > B > C, Thirteen with
W01..W13, Empty, MOB, Solo, route RTE, track TRK): Options > Search By >
Name, "W1" typed in the name editor by keys, Enter; the results (W10..W13
of Thirteen) are compared with a reviewed picture; then the first result's
"Jump To" opens Thirteen with W10 highlighted (compared too).

Pictures in png/ (at most 1 % of the pixels off by more than 24 in a
channel); regenerate them with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_search_test
(run from the build folder), then look at them before committing.

Usage: unit_nav_search_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from unit_nav_window_test import SCREEN, WINDOW_MENU, Run, seeded_root, within  # noqa: E402

# The name editor's alphabet after the blank it starts on: "-", "/", "+",
# then "A".."Z"; before it, "9" down to "0".
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -/+"


def presses(char):
    """North presses (forward) or south presses (backward, negative) from
    the blank to char, whichever is fewer."""
    n = len(ALPHABET)
    forward = (ALPHABET.index(char) - ALPHABET.index(" ")) % n
    return forward if forward <= n - forward else forward - n


def press(u, name, limit=60):
    """Presses a key of the open window once and waits for the screen to
    answer it. The window takes every key in its turn (it passes none over,
    unlike the main menu), so a key is never pressed again: a loaded unit
    that has not drawn the first press yet would take both. limit bounds the
    failure, it is no pause."""
    before = u.drive.area(SCREEN)
    if u.drive.run("key", name, "100")[0] != 0:
        u.fail("key %s refused" % name)
    if within(limit, lambda: u.drive.area(SCREEN) not in (before, None), 0.1) is None:
        u.fail("key %s: the screen did not answer within %d s" % (name, limit))


def main():
    u = Run(seeded_root("corvel-navsearch-"))
    u.open_window()
    press(u, "exit")                           # the lower bar, "Options"
    press(u, "east")                           # its menu, on "New"
    press(u, "south")
    press(u, "south")                          # "Search By"
    press(u, "east")                           # its entries, on "Name"
    press(u, "east")                           # "Search By Name"
    for i, char in enumerate("W1"):
        press(u, "east")                       # the editor's next position
        n = presses(char)
        for _ in range(abs(n)):
            press(u, "north" if n > 0 else "south")
    press(u, "exit")                           # the text taken, row level
    press(u, "south")                          # "Enter"
    press(u, "east")
    if u.value("CMNU") != WINDOW_MENU:
        u.fail("the window closed")
    u.compare("unit_search_w1.png")
    press(u, "east")                           # the result's menu, "Jump To"
    press(u, "east")
    u.compare("unit_search_jump_to.png")
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
