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

The PC side of XMODEM-1K is written out here, so that what the unit answers
to each block and to the end of the file is seen byte by byte.

Usage: unit_pcupload_test.py <corvel executable> <source dir>
"""
import os
import re
import resource
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_peer  # noqa: E402
from unit_peer import Unit, check, failures  # noqa: E402

CORVEL, SRC = sys.argv[1], sys.argv[2]
unit_peer.configure(CORVEL, SRC)
ACK_LINE = b"#ACK\n\r"
STX, EOT, ACK, NAK, CAN = 0x02, 0x04, 0x06, 0x15, 0x18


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


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def answer(u, seconds=20.0):
    """The receiver's next ACK, NAK or CAN (other bytes passed over); None
    when none came."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([u.port], [], [], 0.05)
        if r:
            for b in os.read(u.port, 1):
                if b in (ACK, NAK, CAN):
                    return b
    return None


def upload(u, stream):
    """'#E' and the stream as an XMODEM-1K sender: 'taken' when the end was
    acknowledged, 'cancelled at block N' or 'cancelled at the end' when the
    unit refused, or what else went wrong."""
    got = u.ask_exact(b"#E\r", len(ACK_LINE))
    if got != ACK_LINE:
        return "E answered %r" % got
    if b"C" not in u.read(b"C", 30):
        return "no call for the first block"
    for number, at in enumerate(range(0, len(stream), 1024), 1):
        data = stream[at:at + 1024].ljust(1024, b"\x1a")
        block = bytes([STX, number & 0xFF, 0xFF - (number & 0xFF)]) + data + struct.pack(">H", crc16(data))
        for _ in range(10):
            os.write(u.port, block)
            a = answer(u)
            if a == ACK:
                break
            if a == CAN:
                return "cancelled at block %d" % number
        else:
            return "block %d never taken" % number
    os.write(u.port, bytes([EOT]))
    a = answer(u)
    if a == NAK:
        os.write(u.port, bytes([EOT]))
        a = answer(u)
    return {ACK: "taken", CAN: "cancelled at the end"}.get(a, "end answered %r" % a)


def counts(u):
    """The '#I' answer once the line is quiet (a cancel's last bytes gone)."""
    while u.quiet(0.5):
        pass
    return u.ask(b"\r#I\r", b"\r\n", 30).strip()


def without_groups(answer):
    return re.sub(rb",G:\d+/\d+", b"", answer)


def waypoint(index, name, x=6500000, y=1100000, date=0):
    """A version-3 waypoint slot record as a PC program sends it; date 0, as
    the project's own PC-link test sends them."""
    return struct.pack(">BBHHH", 2, 3, 36, index, 0) + struct.pack(">BBHIii12s", 1, 5, 250, date, x + index,
                                                                   y + index, name)


STORED = waypoint(0, b"ALPHA") + waypoint(1, b"BRAVO") + waypoint(2, b"CHARLIE")


def refusals(u, before):
    garbage = bytes((i * 7919 + 13) % 251 for i in range(1200))
    cases = [
        ("an empty stream", b"", "cancelled at the end"),
        ("1200 bytes of garbage", garbage, "cancelled at block 1"),
        ("2048 bytes of 0x02", b"\x02" * 2048, "cancelled at block 1"),
        # The padding of the last block must not complete the cut record.
        ("a last record cut by the end", waypoint(5, b"DELTA") + waypoint(6, b"ECHO")[:20], "cancelled at the end"),
        ("a waypoint outside the world", waypoint(5, b"FAR", x=437918234), "cancelled at block 1"),
        # Megabytes of something else stop at their first block: nothing is
        # staged beyond it.
        ("3 MB of garbage", garbage * 2700, "cancelled at block 1"),
    ]
    for what, stream, expected in cases:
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
    got = upload(u, STORED)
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
