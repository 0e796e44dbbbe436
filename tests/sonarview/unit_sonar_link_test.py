#!/usr/bin/env python3
"""A PC program's connected transducer ("SSTS") and 2-D DODID high band
("SCHL" start, "SCHU" end) in the whole unit, through restarts.

A table of writes, each answered #ACK or #NAK as the unit stands when it
comes: a transducer "Connected Transducer" offers, and a band edge inside
the connected transducer's band and short of the other edge, are taken;
any other value is refused. Every value taken reads back as written once
the history task has handled it (which moves the other edge along when
one passes it) and after a restart; a refused one changes nothing. A
transducer change writes that transducer's own band first.

Usage: unit_sonar_link_test.py <corvel executable> <source dir>
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tests", "serial"))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_peer  # noqa: E402
from sonar_pc import ACK, NAK, answer, history_caught_up  # noqa: E402
from unit_peer import Unit, check  # noqa: E402

unit_peer.configure(CORVEL, SRC)
KEYS = ("SSTS", "SCHL", "SCHU")

# (what, writes): each write is (key, value, taken). A phase ends with a
# restart. A new unit has transducer 15, whose band is 185-225 kHz.
TABLE = [
    ("transducer 15", [
        ("SCHU", 250, False),  # past the band: the unit would make it 225
        ("SCHL", 130, False),  # below the band: the unit would make it 185
        ("SCHL", 184, False),
        ("SCHL", 185, True),   # at the band's edge
        ("SCHL", 200, True),
        ("SCHU", 200, False),  # a band zero wide
        ("SCHU", 190, False),  # past the start: the start would move
        ("SCHU", 201, True),
        ("SCHL", 201, False),
        ("SCHL", 210, False),  # past the end: the end would move
        ("SCHU", 225, True),
        ("SCHU", 226, False),
        ("SCHL", 224, True),
        ("SSTS", 0, False),    # no transducer
        ("SSTS", 5, False),    # a side-imaging one the menu does not offer
        ("SSTS", 27, False),   # the ice transducer, offered in ice fishing only
        ("SSTS", 37, False),
        ("SSTS", 38, False),
        ("SSTS", 15, True),    # the one connected
    ]),
    ("transducer 18", [
        ("SSTS", 18, True),    # its band, 180-220 kHz, comes with it
        ("SCHL", 179, False),
        ("SCHL", 180, True),
        ("SCHU", 221, False),
        ("SCHU", 219, True),
        ("SCHL", 218, True),
    ]),
    ("transducer 29", [
        ("SSTS", 29, True),    # its band is the cone angle's, set at every start
        ("SCHL", 160, False),
        ("SCHU", 200, False),
    ]),
    ("transducer 15 again", [
        ("SSTS", 15, True),
        ("SCHU", 224, True),
        ("SCHL", 186, True),
    ]),
]


def values(u):
    return {key: u.get(key) for key in KEYS}


def restart(u, what):
    u.stop()
    u = Unit("sonar-link", u.root)
    u.start_normal()
    history_caught_up(u, what)
    return u


def main():
    u = Unit("sonar-link")
    u.start_normal()
    history_caught_up(u, "a new unit")
    for what, writes in TABLE:
        taken_values = {}  # the values this phase's PC took, as they must stay
        for key, value, taken in writes:
            before = values(u)
            got = answer(u, key, value)
            history_caught_up(u, "%s, %s %d" % (what, key, value))
            after = values(u)
            check(got == (ACK if taken else NAK), "%s: %s %d answered %r" % (what, key, value, got))
            if got == NAK:
                check(after == before, "%s: the refused %s %d changed %s to %s" % (what, key, value, before, after))
                continue
            check(after[key] == value, "%s: %s %d taken, reads %r" % (what, key, value, after[key]))
            if key == "SSTS" and value != before["SSTS"]:
                taken_values.clear()  # the new transducer's band replaced the edges
            taken_values[key] = value
        u = restart(u, "%s, the restart" % what)
        for key, value in taken_values.items():
            check(u.get(key) == value, "%s: after a restart %s reads %r, taken %d" % (what, key, u.get(key), value))
    u.stop()
    unit_peer.report()


main()
