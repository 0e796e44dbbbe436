#!/usr/bin/env python3
"""Navigation uploads the whole unit refuses, driven as a PC program drives
them on port 2 ('#E', then XMODEM-1K), with the store checked after each one
and across two restarts of the same host root:

- a stream that does not read whole (empty, garbage, a record cut by the end
  of the data, a position outside the world, a stream of megabytes of
  something else) is cancelled and the store stays as it was;
- a staging write that fails (a full disk, here a file-size limit on the
  unit's process) cancels the transfer and the store stays;
- waypoints sent without a date are still there after the second restart.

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
from unit_peer import REFUSED_UPLOADS, UNDATED_WAYPOINTS, Unit, check, counts, failures, upload, waypoint  # noqa: E402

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


def main():
    u = RestartedUnit("first", file_limit=FILE_LIMIT)
    u.start_normal()
    u.connect()
    got = upload(u, UNDATED_WAYPOINTS)
    check(got == "taken", "three undated waypoints are taken: %s" % got)
    before = counts(u)
    check(before.startswith(b"#W:3/3000"), "three waypoints stored: %r" % before)
    refusals(u, before)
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
        u.stop()
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed")


main()
