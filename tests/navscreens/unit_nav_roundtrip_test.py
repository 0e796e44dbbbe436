#!/usr/bin/env python3
"""The unit's own navigation dump given back to it, in English and in Korean
("SLNG" 23, a 16-bit language):
 1. Options > New > New Waypoint, the name typed by keys into every position
    of its row (11 in English; in Korean the type code and 4 characters),
    Save: the slot's file holds the name with its last position filled;
    then Current Track > Save saves a track (in Korean it was refused as
    "Out of track memory").
 2. The unit restarted on the same root with the PC on port 2: the "e"
    dump holds the name as typed and the saved track (a track in no group
    is swept at the start); uploaded again with "E" it is taken, and
    the next "e" dump is byte-identical to the first (the upload cut the
    last two bytes of every name).

Usage: unit_nav_roundtrip_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from unit_nav_window_test import SRC, CORVEL, MENU_BOX, NO_MENU  # noqa: E402
from unit_nav_walk_test import Walk, new_waypoint, save_dialog  # noqa: E402

sys.path.insert(0, os.path.join(SRC, "tests", "serial"))
import unit_peer  # noqa: E402

ENGLISH, KOREAN, ASIAN_REGION = 0, 23, 1


def names_on_file(root):
    """The 12 name bytes of every waypoint file, by slot."""
    folder = os.path.join(root, "usr", "corvel", "wpts")
    names = {}
    for entry in os.listdir(folder):
        data = open(os.path.join(folder, entry), "rb").read()
        if len(data) >= 8 + 28:
            names[int(entry)] = data[8 + 16:8 + 28]
    return names


# Per language: the seed, the name row's positions, and the test of a name
# whose last position is filled and which still ends inside its field.
LANGUAGES = {
    "English": (["SLNG=%d" % ENGLISH], 11,
                lambda n: n.startswith(b"WP001") and n[10] not in (0, 0x20) and n[11] == 0),
    "Korean": (["SLNS=%d" % ASIAN_REGION, "SLNG=%d" % KOREAN], 5,
               lambda n: n.startswith(b"\xfd\xff\x000\x000\x001") and n[8:10] not in (b"\0\0", b"\0 ") and
               n[10:12] == b"\0\0"),
}


def typed_name(language):
    """A new root in the language with one waypoint named by keys in every
    position; the root and the stored name."""
    seed, positions, complete = LANGUAGES[language]
    root = tempfile.mkdtemp(prefix="corvel-navround-%s-" % language.lower())
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root] + seed, check=True)
    u = Walk(root)
    u.open_window()
    new_waypoint(u, from_list=False)
    u.key("east")                              # the editor, on the first position
    for _ in range(positions - 1):
        u.key("east")                          # a position past the name is padded with a blank
    u.key("north")                             # the last position: blank -> a character
    u.key("exit")                              # the text taken, row level
    save_dialog(u)
    found = u.until("the typed name on file", 180,
                    lambda: [n for n in names_on_file(root).values() if complete(n)])
    save_current_track(u)
    u.power_off()
    return root, found[0]


def save_current_track(u):
    """Nav tab > Current Track > Save (its first action while the track is
    logged, the GPS having played since the start): a saved track's file."""
    tracks = os.path.join(u.root, "usr", "corvel", "tracks")
    u.step("no menu", u.drive.menu, NO_MENU)
    u.nav_tab_to("Current Track")
    u.key("east", effect=MENU_BOX)                          # its actions, on Save
    u.key("east", effect=lambda: bool(os.listdir(tracks)))  # saved, and kept in a group


def round_trip(language, root, name):
    pc = unit_peer.Unit("navround-%s" % language.lower(), root=root)
    pc.start_normal()
    pc.connect()
    first = unit_peer.dump(pc, "first.bin")
    end = unit_peer.records_end(first)
    kinds = [kind for kind, _ in unit_peer.records(first)]
    slots = [record[24:36] for kind, record in unit_peer.records(first) if kind == 2]
    unit_peer.check(name in slots, "%s: the dump holds the name as typed %r: %r" % (language, name, slots))
    unit_peer.check(kinds.count(1) == 1, "%s: the dump holds the saved track: %r" % (language, kinds))
    got = unit_peer.upload(pc, first[:end])
    unit_peer.check(got == "taken", "%s: the unit's own dump is taken: %s" % (language, got))
    second = unit_peer.dump(pc, "second.bin")
    unit_peer.check(second[:unit_peer.records_end(second)] == first[:end],
                    "%s: the dump after the upload is the same, byte for byte" % language)
    pc.stop()


def main():
    unit_peer.configure(CORVEL, SRC)
    for language in LANGUAGES:
        root, name = typed_name(language)
        round_trip(language, root, name)
    unit_peer.report()
    print("PASS")


if __name__ == "__main__":
    main()
