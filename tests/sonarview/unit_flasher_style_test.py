#!/usr/bin/env python3
"""The running unit in ice mode on the full-screen flasher: its ring is drawn
in the style "Flasher Style" chooses, whatever the zoom view's "Zoom RTS
Window" holds. The unit starts with "Zoom RTS Window" stored at "Color
(A-scope)" and "Flasher Style" never set (full colour), and a low gain, so
that most echoes are of middling strength: the ring is in full colour. Then
"Flasher Style" is set to "Color (A-scope)" by keys in the express menu, and
the ring turns to bars centred across it.

How the two styles tell apart on the screen: along the radius through the
middle of a sector, the full-colour ring has one colour across its width;
an A-scope bar of middling strength leaves the ring's inner and outer edges
in the background colour and is coloured only in the middle. The test
counts such sectors (coloured in the middle, background at both edges).

Usage: unit_flasher_style_test.py <corvel executable> <source dir> <sonar simulation folder>
"""
import collections
import math
import os
import shutil
import subprocess
import sys
import tempfile

CORVEL, SRC, SIM = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import EXPRESS_MENU, NO_MENU, StartedUnit, decode_png  # noqa: E402

FULL_FLASHER = 62
A_SCOPE = 67
# The express menu of the full flasher, basic user mode: "Gain", "Sonar
# Colors", "Flasher Style", ...
FLASHER_STYLE_LINE = 2
# The dial: centre (400, 240) with y upward, the ring from radius 182 to 235.
CENTRE_X, CENTRE_ROW = 400, 479 - 240
EDGES, MIDDLE = (184, 233), 208
# Sectors of the 1024 that an A-scope ring shows as a bar narrower than the
# ring; a full-colour ring shows none (a pixel rounded into a neighbour
# sector at both edges at once is rare and never many).
FEW, MANY = 8, 40
START_LIMIT = 300


def bars(path):
    """The sectors whose middle is coloured and whose two edges are not."""
    width, _, rows = decode_png(path)

    def pixel(sector, radius):
        angle = (sector + 0.5) * 2.0 * math.pi / 1024.0
        x = CENTRE_X + int(round(radius * math.sin(angle)))
        y = CENTRE_ROW - int(round(radius * math.cos(angle)))
        return bytes(rows[y][3 * x:3 * x + 3])

    edges = [[pixel(s, r) for r in EDGES] for s in range(1024)]
    background = collections.Counter(p for e in edges for p in e).most_common(1)[0][0]
    return sum(1 for s in range(1024)
               if pixel(s, MIDDLE) != background and all(p == background for p in edges[s]))


def main():
    root = tempfile.mkdtemp(prefix="corvel-flasher-style-")
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root, "SICE=1", "SZRW=%d" % A_SCOPE, "SSS2=3"],
                   check=True, stdout=subprocess.DEVNULL)
    os.makedirs(os.path.join(root, "usr", "corvel", "SONARSIM"))
    for name in os.listdir(SIM):
        shutil.copy(os.path.join(SIM, name), os.path.join(root, "usr", "corvel", "SONARSIM"))
    unit = StartedUnit(CORVEL, SRC, "corvel-flasher-style-", quit_sec=1200, root=root)
    unit.wait_for_control(START_LIMIT)
    unit.past_ice_note(START_LIMIT)
    unit.to_view(FULL_FLASHER)
    unit.after_pings(20)
    shot = os.path.join(root, "full.png")
    if unit.run("shot", shot)[0] != 0:
        unit.fail("no screen shot")
    full = bars(shot)
    print("full colour: %d sectors with a bar narrower than the ring" % full)
    if full > FEW:
        unit.fail("the ring is drawn as A-scope bars with \"Flasher Style\" unset (\"Zoom RTS Window\" A-scope)")

    unit.menu(EXPRESS_MENU)
    unit.express_line(FLASHER_STYLE_LINE)
    unit.set_by_key("east", "\"Flasher Style\" A-scope", lambda: unit.value("SSRF") == A_SCOPE)
    unit.menu(NO_MENU)
    unit.after_pings(10)

    def a_scope():
        unit.run("shot", shot)
        return bars(shot) >= MANY
    unit.until("the ring's A-scope bars", 120, a_scope, 0.5)
    print("A-scope: %d sectors with a bar narrower than the ring" % bars(shot))
    unit.stop()
    unit.remove_root()
    print("PASS")


if __name__ == "__main__":
    main()
