#!/usr/bin/env python3
"""A route of the running unit's "Waypoints, Routes, Tracks" window on the
root that nav_fixture seeds (see unit_nav_window_test.py): the route RTE's
"Info" popup, compared with the reviewed picture png/unit_route_info.png (at
most 1 % of the pixels off), closed with EXIT; then "Travel" > "Forward" on
RTE: the window closes and navigation along the route starts at its first
waypoint ("INIP" 1, "IDWP" W01).

Regenerate the picture with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_route_test
(run from the build folder), then look at it before committing.

Usage: unit_nav_route_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_nav_window_test as window  # noqa: E402  (the same arguments)
from unit_drive import NO_MENU, crop, decode_png, differs  # noqa: E402


TITLE_BAR = (0, 0, 800, 40)


def window_drawn(u):
    """Whether the screen shows the window's title bar as the reviewed home
    screen has it."""
    rows = u.shot("title.png")
    _, _, home = decode_png(os.path.join(window.PNG_DIR, "unit_window_home.png"))
    return differs(crop(rows, TITLE_BAR), crop(home, TITLE_BAR)) < 0.01


def main():
    root = window.seeded_root("corvel-navroute-")
    w01 = window.fixture_slots(root, "W01")["W01"]

    u = window.Run(root)
    u.open_window()
    # The window is on screen once its title bar is drawn; from then on only
    # a key changes the screen, so each key is pressed once and its answer
    # waited for (a second press of a slow answer would move twice).
    u.until("the window on screen", 60, lambda: window_drawn(u))

    def press(name, effect=window.SCREEN):
        u.step("key " + name, u.drive.key, name, 100, effect, 60)

    # Home in A to Z: A, Empty, MOB, RTE, ...; RTE is the fourth row. Its
    # menu opens on "Open"; North wraps to the last entry, "Info".
    for _ in range(3):
        press("south")
    press("east")
    press("north")
    press("east")
    u.compare("unit_route_info.png")
    press("exit")
    # "Travel" is the second entry, "Forward" the first of its submenu.
    press("east")
    press("south")
    press("east")
    press("east", effect=lambda: u.value("CMNU") == NO_MENU)
    u.until("navigation along RTE", 20, lambda: u.value("INIP") == 1 and u.value("IDWP") == w01)
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
