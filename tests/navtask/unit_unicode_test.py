#!/usr/bin/env python3
"""A unit in a Unicode language (Simplified Chinese, of the Asian region)
with gps-02.nmea played into its GPS port (in a loop, from its first fix):
- "Mark" on the express menu stores a waypoint whose item file
  (usr/corvel/wpts/<slot>) holds its name as 16-bit text that begins with
  the waypoint-symbol marker 0xFDFF;
- the unit stays up while VIEW steps once round all views and while the main
  menu shows each of its tabs (texts there are measured and drawn in the
  language's 16-bit form; an 8-bit text read as 16-bit text runs past its
  end, which the sanitized unit stops on).

Usage: unit_unicode_test.py <corvel executable> <source dir>
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import EXPRESS_MENU, MAIN_MENU, NO_MENU, StartedUnit  # noqa: E402

GPS = os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea")
CHINESE_SIMPLIFIED, ASIAN_REGION = 24, 1
MARKER = b"\xfd\xff"
TABS = 5


def main():
    unit = StartedUnit(CORVEL, SRC, "corvel-unicode-",
                       settings=["SLNS=%d" % ASIAN_REGION, "SLNG=%d" % CHINESE_SIMPLIFIED])
    wpts = os.path.join(unit.root, "usr", "corvel", "wpts")

    def alive():
        if unit.process.poll() is not None:
            unit.fail("the unit stopped (exit status %s)" % unit.process.returncode)

    def items():
        return set(os.listdir(wpts)) if os.path.isdir(wpts) else set()

    try:
        unit.wait_for_control()
        # The control channel answers before the settings are read from flash.
        unit.until("the seeded language", 180, lambda: unit.value("SLNG") == CHINESE_SIMPLIFIED)
        unit.key("exit", 200)
        unit.until("the normal run", 180, lambda: unit.value("CCST") == 3)
        unit.play(GPS, loop=True, steady=True)
        unit.until("a fix", 180, lambda: (unit.value("IPFI") or 0) != 0)

        # "Mark" is the express menu's first line.
        before = items()
        unit.menu(EXPRESS_MENU)
        unit.set_by_key("east", "a new waypoint file", lambda: len(items() - before) > 0, 20)
        unit.menu(NO_MENU)
        new = sorted(items() - before)
        # The file is written by the store after the mark: wait for the name.
        path = os.path.join(wpts, new[0])
        unit.until("the mark's name in its file", 120, lambda: MARKER in open(path, "rb").read(), 0.2)
        data = open(path, "rb").read()
        at = data.index(MARKER)
        name = data[at:at + 8]
        # The marker, then the number as 16-bit digits ("001" for the first mark).
        if len(name) < 8 or any(name[i] != 0 or not 0x30 <= name[i + 1] <= 0x39 for i in range(2, 8, 2)):
            unit.fail("the mark's name is %s" % name.hex(" "))

        start = unit.shown_view()
        views = []
        while True:
            alive()
            views.append(unit.shown_view())
            if unit.next_view(150) == start:
                break

        unit.menu(MAIN_MENU)
        for _ in range(TABS - 1):
            alive()
            unit.tab("east")
        alive()
        unit.menu(NO_MENU)
        alive()
    except SystemExit as err:
        unit.fail(str(err))
    unit.stop()
    unit.remove_root()
    print("PASS: mark %s named %s; views %s; %d tabs" % (new[0], name.hex(" "), views, TABS))


if __name__ == "__main__":
    main()
