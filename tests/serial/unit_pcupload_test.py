#!/usr/bin/env python3
"""Navigation uploads the whole unit refuses, driven as a PC program drives
them on port 2 ('#E', then XMODEM-1K), with the store checked after each one
and across two restarts of the same host root:

- a stream that does not read whole (empty, garbage, a record cut by the end
  of the data, a position outside the world, a stream of megabytes of
  something else) is cancelled and the store stays as it was;
- a staging write that fails (a full disk, here a file-size limit on the
  unit's process) cancels the transfer and the store stays;
- waypoints sent without a date are still there after the second restart;
- a transfer cut after two blocks, the PC then sending test lines every two
  seconds (a program reconnecting), is cancelled within about half a minute;
- the unit's own dump restores on the unit, also when its last record ends
  in 0x1A bytes (a route whose last waypoint is slot 26), and waypoints a PC
  program added to a dump it read are all still there after a restart.

The PC side of XMODEM-1K (unit_peer.upload) is written out, so that what
the unit answers to each block and to the end of the file is seen byte by
byte.

Usage: unit_pcupload_test.py <corvel executable> <source dir>
"""
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_peer  # noqa: E402
from unit_peer import (ACK, CAN, GROUP, NONE, REFUSED_UPLOADS, ROOT_LOCKED, ROUTE, UNDATED_WAYPOINTS, Unit,  # noqa: E402
                       block_of, check, counts, dump, group_body, group_header, records_end, route, upload,
                       waypoint)

CORVEL, SRC = sys.argv[1], sys.argv[2]
unit_peer.configure(CORVEL, SRC)


class RestartedUnit(Unit):
    """A run of the unit in a host root of its own or in the root of an
    earlier run (a restart). With file_limit no file of the unit grows past
    that many bytes: its writes beyond fail as on a full disk (SIGXFSZ is
    ignored, so that the write fails instead of ending the process)."""

    def __init__(self, name, root=None, file_limit=None):
        if root is None:
            root = tempfile.mkdtemp(prefix="corvel-serial-%s-" % name)
            subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
        self.root = root
        env = dict(os.environ, CORVEL_HOST_ROOT=root)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.log = open("%s.%s.log" % (root, name), "w")
        self.proc = subprocess.Popen(
            os.environ.get("CORVEL_EMULATOR", "").split() + [CORVEL, "quit_sec", "300"],
            stdout=self.log, stderr=self.log, env=env,
            preexec_fn=lambda: self.limit(file_limit))
        self.ctl = None
        for _ in range(150):
            try:
                self.ctl = unit_peer.unitctl.Unit(os.path.join(root, "unitctl.sock"), timeout=30)
                break
            except OSError:
                time.sleep(0.2)
        if self.ctl is None:
            self.fatal("the control channel never answered")
        self.port = None


    @staticmethod
    def limit(file_limit):
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        if file_limit is not None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))


def without_groups(answer):
    return re.sub(rb",G:\d+/\d+", b"", answer)


def refusals(u, before):
    for what, stream, expected in REFUSED_UPLOADS:
        got = upload(u, stream)
        check(got == expected, "%s: %s (expected %s)" % (what, got, expected))
        after = counts(u)
        check(after == before, "%s leaves the store as it was: %r, before %r" % (what, after, before))


FILE_LIMIT = 96 * 1024


def full_disk(u, before):
    """A staging write that fails: the unit's files may not grow past
    FILE_LIMIT while a stream of 3000 waypoints (108 kB) arrives."""
    stream = b"".join(waypoint(i, b"W%d" % i, date=1000) for i in range(3000))
    got = upload(u, stream)
    check(got.startswith("cancelled"), "a failed staging write cancels the transfer: %s" % got)
    after = counts(u)
    check(after == before, "a failed staging write leaves the store as it was: %r, before %r" % (after, before))


def cut_upload_with_test_lines(u, before):
    """'#E', two blocks, then the sender gone and a PC program's test line
    every two seconds: the unit cancels the transfer (about thirty seconds
    after the last block) and answers the test line again."""
    stream = b"".join(waypoint(i, b"CUT%d" % i, date=1000) for i in range(60))
    check(u.ask_exact(b"#E\r", len(unit_peer.ACK_LINE)) == unit_peer.ACK_LINE, "E answered for the cut upload")
    check(b"C" in u.read(b"C", 30), "the cut upload's first block is called for")
    for number in (1, 2):
        u.write(block_of(number, stream[(number - 1) * 1024:number * 1024]))
        check(unit_peer.answer(u) == ACK, "block %d of the cut upload taken" % number)
    last_block = time.monotonic()
    cancelled = None
    while cancelled is None and time.monotonic() - last_block < 120:
        os.write(u.port, b"\r#T\r")
        if CAN in u.read(bytes([CAN]), 2.0):
            cancelled = time.monotonic() - last_block
    check(cancelled is not None, "a cut upload fed test lines is cancelled")
    print("cut upload cancelled %s s after its last block" % ("%.1f" % cancelled if cancelled else "never"))
    check(cancelled is None or cancelled < 60, "the cut upload is cancelled in about 30 s: %r s" % cancelled)
    after = counts(u)
    check(after == before, "a cut upload leaves the store as it was: %r, before %r" % (after, before))


# Fifty waypoints, a tree as the unit keeps it (the root's header, its shared
# body holding the route, the locked run at slot 2999) and a route through
# all of them whose last is slot 26: a dump of it ends in the bytes 00 1A.
ROUTE_TO_26 = [i for i in range(50) if i != 26] + [26]
STORE_ENDING_IN_1A = (b"".join(waypoint(i, b"P%d" % i, date=1000) for i in range(50)) +
                      group_header(2997, NONE, GROUP | 2998, b"HOME") +
                      group_body(2998, ROOT_LOCKED, [ROUTE | 0]) + group_body(2999, NONE, [], locked=True) +
                      route(0, ROUTE_TO_26))


def restore_own_dumps(u):
    """The store ending in 0x1A is taken, its dump restored as read, and the
    dump with two waypoints added (in no group of its tree) taken too."""
    got = upload(u, STORE_ENDING_IN_1A)
    check(got == "taken", "a store whose last route ends in slot 26 is taken: %s" % got)
    own = dump(u, "own_dump.bin")
    end = records_end(own)
    check(own[end - 2:end] == b"\x00\x1a", "the unit's dump ends in 00 1A: %r" % own[end - 4:end])
    got = upload(u, own)
    check(got == "taken", "the unit's own dump, as read, is restored: %s" % got)
    added = own[:end] + waypoint(50, b"ADDED1", date=1000) + waypoint(51, b"ADDED2", date=1000)
    got = upload(u, added)
    check(got == "taken", "the dump with two waypoints added is taken: %s" % got)
    got = counts(u)
    check(got.startswith(b"#W:52/3000") and b",R:1/50" in got, "52 waypoints and the route stored: %r" % got)
    return got


def main():
    u = RestartedUnit("first", file_limit=FILE_LIMIT)
    u.start_normal()
    u.connect()
    got = upload(u, UNDATED_WAYPOINTS)
    check(got == "taken", "three undated waypoints are taken: %s" % got)
    before = counts(u)
    check(before.startswith(b"#W:3/3000"), "three waypoints stored: %r" % before)
    refusals(u, before)
    cut_upload_with_test_lines(u, before)
    full_disk(u, before)
    root = u.root
    u.stop()
    for run in ("second", "third"):
        u = RestartedUnit(run, root)
        u.start_normal()
        u.connect()
        got = counts(u)
        # The group count grows at the first start: the stream had no
        # groups, and the start files the waypoints under a new root.
        check(without_groups(got) == without_groups(before),
              "after the %s start the store is as it was: %r, before %r" % (run, got, before))
        if run == "third":
            restored = restore_own_dumps(u)
        u.stop()
    # What the PC was told was stored is there after a restart: nothing in
    # no group is swept.
    u = RestartedUnit("fourth", root)
    u.start_normal()
    u.connect()
    got = counts(u)
    check(got == restored, "after the fourth start the restored store is as it was: %r, before %r" % (got, restored))
    u.stop()
    unit_peer.report()


main()
