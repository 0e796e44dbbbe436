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
from unit_nav_window_test import WINDOW_MENU, Run, seeded_root  # noqa: E402

# The name editor's alphabet after the blank it starts on: "-", "/", "+",
# then "A".."Z"; before it, "9" down to "0".
ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -/+"


def presses(char):
    """North presses (forward) or south presses (backward, negative) from
    the blank to char, whichever is fewer."""
    n = len(ALPHABET)
    forward = (ALPHABET.index(char) - ALPHABET.index(" ")) % n
    return forward if forward <= n - forward else forward - n


def press(u, name):
    """Presses a key of the open window until the window took it, and waits
    for its answer on the screen (Run.press)."""
    u.press(name)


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
