#!/usr/bin/env python3
"""A waypoint named by keys on the running unit set to Korean ("SLNG" 23,
a 16-bit language), read back from the store and over the PC link:
 1. Options > New > New Waypoint proposes the wide name "001" after the
    type code 0xFDFF (the picture: the dialog, its name row and footer).
 2. The first digit stepped back by keys ('0' to 'z'), Save: the slot's
    file holds the name as typed, 16-bit, and the name counter "SWID" moved
    once (to 1).
 3. The unit restarted on the same root with the PC on port 2: the "e"
    stream received over XMODEM holds the same 12 name bytes.

Picture in png/ (at most 1 % of the pixels off by more than 24 in a
channel, the run-dependent parts left out); regenerate it with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_wide_test
(run from the build folder), then look at it before committing.

Usage: unit_nav_wide_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from unit_nav_window_test import SRC, CORVEL  # noqa: E402
from unit_nav_walk_test import Walk, new_waypoint, save_dialog  # noqa: E402

sys.path.insert(0, os.path.join(SRC, "tests", "serial"))
import unit_peer  # noqa: E402

# Korean is a language of the Asian region ("SLNS" 1).
KOREAN, ASIAN_REGION = 23, 1
# The stored name field: 12 bytes, 16-bit big-endian text, zero-filled.
TYPED = b"\xfd\xff\x00z\x000\x001" + bytes(4)


def slots_named(root, name):
    """The slots whose waypoint file holds a record with the 12 name bytes."""
    folder = os.path.join(root, "usr", "corvel", "wpts")
    found = []
    for entry in os.listdir(folder):
        data = open(os.path.join(folder, entry), "rb").read()
        if len(data) >= 8 + 28 and data[8 + 16:8 + 28] == name:
            found.append(int(entry))
    return found


def main():
    root = tempfile.mkdtemp(prefix="corvel-navwide-")
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root, "SLNS=%d" % ASIAN_REGION,
                    "SLNG=%d" % KOREAN], check=True)
    u = Walk(root)
    u.open_window()                            # Home, empty: on the lower bar
    u.until("the seeded language", 180, lambda: u.value("SLNG") == KOREAN)

    # 1. The dialog's proposal.
    new_waypoint(u, from_list=False)
    u.until("the name counter at 1", 180, lambda: u.value("SWID") == 1)
    u.compare("unit_wide_new_waypoint.png")

    # 2. Typed by keys and saved.
    u.key("east")                              # the editor, on the type code
    u.key("east")                              # the first digit
    u.key("south")                             # '0' -> 'z'
    u.key("exit")                              # the text taken, row level
    save_dialog(u)
    slots = u.until("the typed name on file", 180, lambda: slots_named(root, TYPED))
    if u.value("SWID") != 1:
        u.fail("\"SWID\" moved to %s, not once to 1" % u.value("SWID"))
    u.power_off()

    # 3. Over the PC link.
    unit_peer.configure(CORVEL, SRC)
    pc = unit_peer.Unit("navwide", root=root)
    pc.start_normal()
    pc.connect()
    unit_peer.check(pc.ask_exact(b"#e\r", 6, 20) == b"#ACK\n\r", "e is acknowledged")
    unit_peer.check(pc.xmodem(["rx", "-c", "-q", "nav_in.bin"]) == 0, "rx receives the e stream")
    stream = open(pc.path("nav_in.bin"), "rb").read()
    # Each slot record: an 8-byte header, then status, icon, depth, date,
    # position and the 12 name bytes.
    names = [stream[at + 24:at + 36] for at in range(0, len(stream) - 35, 36) if stream[at] == 2]
    unit_peer.check(TYPED in names, "the stream holds the name as typed: %r" % names)
    pc.stop()
    unit_peer.report()
    print("PASS slot %s" % slots)


if __name__ == "__main__":
    main()
