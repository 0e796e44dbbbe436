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
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_nav_window_test as window  # noqa: E402  (the same arguments)
from unit_drive import NO_MENU  # noqa: E402


def main():
    root = tempfile.mkdtemp(prefix="corvel-navroute-")
    subprocess.run([os.path.join(window.SRC, "tools", "seed_identity.py"), root], check=True)
    subprocess.run([window.FIXTURE, root], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    w01 = window.stored_slot(root, "W01")
    if w01 is None:
        print("FAIL: the fixture stored no W01")
        sys.exit(1)

    u = window.Run(root)
    u.open_window()
    # Home in A to Z: A, Empty, MOB, RTE, ...; RTE is the fourth row. Its
    # menu opens on "Open"; North wraps to the last entry, "Info".
    for _ in range(3):
        u.key("south")
    u.key("east")
    u.key("north")
    u.key("east")
    u.compare("unit_route_info.png")
    u.key("exit")
    # "Travel" is the second entry, "Forward" the first of its submenu.
    u.key("east")
    u.key("south")
    u.key("east")
    u.key("east", effect=lambda: u.value("CMNU") == NO_MENU)
    u.until("navigation along RTE", 20, lambda: u.value("INIP") == 1 and u.value("IDWP") == w01)
    u.stop()
    print("PASS")


if __name__ == "__main__":
    main()
