#!/usr/bin/env python3
"""A hostile probe of one finished unit through its PC link and its flash
files: each probe sends what a careless or hostile PC program (or a damaged
file) would, and after each the store (the '#I' counts), the identity
("SENB", "SENU") and the state ("CCST") must be as they were, and the sender
must have been told (#NAK to a line, CAN to a navigation upload).

PROBES is a table: one row per input. A row names what it sends (a line, or a
stream uploaded with '#E' and XMODEM-1K) and the answer it expects; the checks
after it are the same for every row. The store holds three waypoints
uploaded first, so that an upload that replaced it would show.

Then, each through a restart of the unit:
- the PC link's settings wipe (#WNVR) erases the user's settings but keeps
  the identity: the unit starts again as a finished unit, not in burn-in;
- a bitmap file replaced by 512 bytes of 0xFF, cut to 0 bytes or to 2000
  bytes costs no identity: it is read from the entries, the log says what
  was kept, and it is still there at the start after.

Usage: unit_ident_probe_test.py <corvel executable> <source dir>
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unit_peer  # noqa: E402
from unit_peer import REFUSED_UPLOADS, UNDATED_WAYPOINTS, Unit, check, counts, failures, upload  # noqa: E402

CORVEL, SRC = sys.argv[1], sys.argv[2]
unit_peer.configure(CORVEL, SRC)
ACK, NAK = b"#ACK\n\r", b"#NAK\n\r"
SERIAL = 789  # "SENB" and "SENU" of the seeded finished unit
NORMAL_RUN, PC_CONNECT = 3, 8


def item(key, value):
    return b"%s0x%08X" % (key, value)


# Keys that no setting uses: 72 of them, 36 to a line (a line holds 511
# characters).
UNKNOWN = [b"SY%c%d" % (ord("A") + i // 10, i % 10) for i in range(72)]


def line_of(items):
    return b"#s" + b"".join(items) + b"\r"


class Upload:
    """A stream sent with '#E' as a navigation upload."""

    def __init__(self, stream):
        self.stream = stream


# (what, line or upload sent, answer expected)
PROBES = [
    ("serial number to all ones", line_of([item(b"SENU", 0xFFFFFFFF)]), NAK),
    ("serial number half", line_of([item(b"SENB", 1)]), NAK),
    ("model to 0", line_of([item(b"SMDL", 0)]), NAK),
    ("revision", line_of([item(b"CREV", 7)]), NAK),
    ("layout version", line_of([item(b"NVER", 0)]), NAK),
    ("system state out of PC-connect", line_of([item(b"CCST", NORMAL_RUN)]), NAK),
    ("36 keys of no setting", line_of([item(k, 1) for k in UNKNOWN[:36]]), NAK * 36),
    ("36 more keys of no setting", line_of([item(k, 1) for k in UNKNOWN[36:]]), NAK * 36),
    ("a value that is no hexadecimal number", line_of([b"SLNG0xZZZZZZZZ"]), NAK),
    ("a task mailbox", line_of([item(b"TNVR", 1)]), NAK),
] + [("upload of " + what, Upload(stream), ends) for what, stream, ends in REFUSED_UPLOADS]


def state_of(u):
    return counts(u), u.get("SENB"), u.get("SENU"), u.get("CCST")


def probes():
    u = Unit("probe")
    u.start_normal()
    u.connect()
    sent = upload(u, UNDATED_WAYPOINTS)
    check(sent == "taken", "three waypoints are uploaded (%s)" % sent)
    before = state_of(u)
    check(re.fullmatch(rb"#W:3/3000,G:\d+/\d+,R:\d+/50,T:\d+/50", before[0]) is not None,
          "the store's counts: %r" % (before[0],))
    check(before[1:] == (SERIAL, SERIAL, PC_CONNECT), "a finished unit in PC-connect mode: %r" % (before[1:],))
    for what, sent, want in PROBES:
        got = upload(u, sent.stream) if isinstance(sent, Upload) else u.ask(sent, want, 20)
        check(got == want, "%s: told the sender %r" % (what, got))
        after = state_of(u)
        check(after == before, "%s: store, identity and state as they were: %r, not %r" % (what, after, before))
    # The keys of no setting were not taken: the next start finds no damage.
    check(u.get("SYA0") is None and u.get("SYG1") is None, "no key of no setting was written")
    # A setting of the user's, for the wipe below to erase.
    check(u.ask(line_of([item(b"S150", 77)]), ACK) == ACK and u.get("S150") == 77, "a user's setting is written")
    check(u.ask(b"#WNVR\r", seconds=1.0) == b"", "W NVR gives no answer")
    check(u.wait_exit() == 10, "W NVR ends the process with status 10")
    u.stop()

    again = Unit("probe", u.root)
    again.start_normal()
    check(again.get("SENB") == SERIAL and again.get("SENU") == SERIAL and again.get("SMDL") == 573,
          "the settings wipe keeps the identity: SENB %r SENU %r SMDL %r"
          % (again.get("SENB"), again.get("SENU"), again.get("SMDL")))
    check(again.get("S150") is None, "the settings wipe erases the user's settings: %r" % again.get("S150"))
    again.stop()


def damaged_bitmap(what, content):
    u = Unit("bitmap")
    u.start_normal()
    u.stop()
    path = u.path("/usr/corvel/nvr_statbit.dat")
    if content is None:
        content = open(path, "rb").read()[:2000]  # cut short: what the rest marked is lost
    with open(path, "wb") as f:
        f.write(content)
    for start in ("the start on the damaged bitmap", "the start after"):
        u = Unit("bitmap", u.root)
        u.start_normal()  # a unit without its serial number would stay in burn-in
        check(u.get("SENB") == SERIAL and u.get("SENU") == SERIAL and u.get("SMDL") == 573,
              "%s, %s: the identity is kept (SENB %r SENU %r SMDL %r)"
              % (what, start, u.get("SENB"), u.get("SENU"), u.get("SMDL")))
        u.stop()
    log = open(u.root + ".log", "rb").read()
    kept = re.search(rb"identity kept:([ A-Z0-9]*);", log)
    check(kept is not None and b"SENB" in kept.group(1) and b"SENU" in kept.group(1),
          "%s: the log names the identity kept: %r" % (what, kept.group(0) if kept else None))


def main():
    probes()
    for what, content in (("512 bytes of 0xFF", b"\xff" * 512), ("0 bytes", b""), ("2000 bytes", None)):
        damaged_bitmap("bitmap of " + what, content)
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed")


main()
