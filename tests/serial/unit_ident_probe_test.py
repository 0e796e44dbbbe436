#!/usr/bin/env python3
"""A hostile probe of one finished unit through its PC link and its flash
files: each probe sends what a careless or hostile PC program (or a damaged
file) would, and after each the store (the '#I' counts), the identity
("SENB", "SENU") and the state ("CCST") must be as they were, and the sender
must have been told (#NAK to a line, CAN to a navigation upload).

PROBES is a table: one row per input. A row names what it sends (a line, a
stream uploaded with '#E' and XMODEM-1K, or one value written to every
setting at once, in lines of 17 items as a PC program may) and the answer it
expects (for the settings: #NAK to every value outside the setting's range,
as data/keys/setting_ranges.txt gives it); the checks after it are the same
for every row. The store holds three waypoints uploaded first, so that an
upload that replaced it would show.

Then, each through a restart of the unit:
- the PC link's settings wipe (#WNVR) erases the user's settings but keeps
  the identity: the unit starts again as a finished unit, not in burn-in;
- a bitmap file replaced by 512 bytes of 0xFF, cut to 0 bytes or to 2000
  bytes costs no identity: it is read from the entries, the log says what
  was kept, and it is still there at the start after;
- one damaged word, each in turn on the files of one unit: the bitmap word
  that marks the serial number zeroed, or only the serial number's marks
  cleared (the layout version still reads right), or the entries' layout
  version set to 0, to all ones or with one bit flipped (the files are
  rebuilt): the unit starts as the finished unit it is (not in burn-in), the
  log says what was read, and the files mark the identity again.

Usage: unit_ident_probe_test.py <corvel executable> <source dir>
"""
import math
import os
import re
import select
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unit_peer  # noqa: E402
from unit_peer import REFUSED_UPLOADS, UNDATED_WAYPOINTS, Unit, check, counts, upload  # noqa: E402

CORVEL, SRC = sys.argv[1], sys.argv[2]
unit_peer.configure(CORVEL, SRC)
ACK, NAK = b"#ACK\n\r", b"#NAK\n\r"
SERIAL = 789  # "SENB" and "SENU" of the seeded finished unit
BURN_IN, NORMAL_RUN, PC_CONNECT = 2, 3, 8
LAYOUT_VERSION = 0xFFFFFFF8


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


class EverySetting:
    """One value written to every setting: value(kind, lo, hi) gives the
    value for a setting of that range, or None to leave it out."""

    def __init__(self, value):
        self.value = value


def load_ranges():
    """{key: (kind, lo, hi)} of data/keys/setting_ranges.txt."""
    ranges = {}
    for text in open(os.path.join(SRC, "data", "keys", "setting_ranges.txt")):
        words = text.split("#")[0].split()
        if words:
            kind = words[1]
            lo, hi = (0, 1) if kind == "bool" else (None, None) if kind == "any" else map(float, words[2:4])
            ranges[words[0]] = (kind, lo, hi)
    return ranges


RANGES = load_ranges()


def float_bits(number):
    return struct.unpack("<I", struct.pack("<f", number))[0]


def in_range(kind, lo, hi, value):
    """Whether the unit takes the 32-bit value for a setting of that range."""
    if kind == "any":
        return True
    if kind == "float":
        number = struct.unpack("<f", struct.pack("<I", value))[0]
        return math.isfinite(number) and lo <= number <= hi
    number = value - (1 << 32) if kind == "s32" and value & 0x80000000 else value
    return lo <= number <= hi


def above_maximum(kind, lo, hi):
    if kind == "any":
        return None  # every value is taken: there is nothing above
    if kind == "float":
        return float_bits(hi + 1)
    return (int(hi) + 1) & 0xFFFFFFFF


# (what, line, upload or settings batch sent, answer expected)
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
] + [("upload of " + what, Upload(stream), ends) for what, stream, ends in REFUSED_UPLOADS] + [
    ("every setting at 2", EverySetting(lambda kind, lo, hi: 2), None),
    ("every setting at its maximum + 1", EverySetting(above_maximum), None),
    ("every setting at 0x7FFFFFFF", EverySetting(lambda kind, lo, hi: 0x7FFFFFFF), None),
    ("every setting at 0x80000000", EverySetting(lambda kind, lo, hi: 0x80000000), None),
    ("every setting at 0xFFFFFFFF", EverySetting(lambda kind, lo, hi: 0xFFFFFFFF), None),
]


def answers(u, count, seconds=90.0):
    """The next count answers of the link (#ACK or #NAK), fewer when the
    time is up first (a failure bound: a loaded unit writes each setting it
    takes to its store before it answers the next)."""
    out, end = b"", time.monotonic() + seconds
    while out.count(b"\n\r") < count and time.monotonic() < end:
        r, _, _ = select.select([u.port], [], [], 0.05)
        if r:
            out += os.read(u.port, 4096)
    return re.findall(rb"#(ACK|NAK)\n\r", out)


def write_every_setting(u, batch):
    """Sends the batch; None when every value outside its setting's range
    was answered #NAK, else what went wrong."""
    items = [(key, batch.value(*rng), rng) for key, rng in sorted(RANGES.items())]
    items = [(key, value, rng) for key, value, rng in items if value is not None]
    for at in range(0, len(items), unit_peer.SETTINGS_A_LINE):
        chunk = items[at:at + unit_peer.SETTINGS_A_LINE]
        u.write(line_of([item(key.encode(), value) for key, value, _ in chunk]))
        got = answers(u, len(chunk))
        if len(got) != len(chunk):
            return "%d answers to %d items from %s" % (len(got), len(chunk), chunk[0][0])
        taken = [key for (key, value, rng), a in zip(chunk, got) if a == b"ACK" and not in_range(*rng, value)]
        if taken:
            return "taken outside their ranges: %s" % " ".join(taken)
    return None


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
        if isinstance(sent, EverySetting):
            got = write_every_setting(u, sent)
        else:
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


# Where the seeded finished unit's files hold what the damages below hit:
# slots as the store numbers them (see tools/seed_identity.py).
S_SLOTS = 36 ** 3
SLOT_NVER = S_SLOTS
IDENTITY = {"SENB": SERIAL, "SENU": SERIAL, "SMDL": 573, "SEDU": 12345}


def slot(key):
    if key == "NVER":
        return SLOT_NVER
    value = 0
    for c in key[1:]:
        value = value * 36 + (ord(c) - ord("0") if c.isdigit() else ord(c) - ord("A") + 10)
    return value


def bit_of(key):
    """The bitmap word and bit that mark the key."""
    return slot(key) // 32, 1 << (slot(key) % 32)


def word(path, index, change):
    """Changes one little-endian word of a file in place."""
    with open(path, "r+b") as f:
        f.seek(4 * index)
        old = struct.unpack("<I", f.read(4))[0]
        f.seek(4 * index)
        f.write(struct.pack("<I", change(old)))


def stored(root, key):
    """The key's value as the files mark it, or None."""
    data = os.path.join(root, "usr", "corvel")
    bits = open(os.path.join(data, "nvr_statbit.dat"), "rb").read()
    entries = open(os.path.join(data, "nvr_entries.dat"), "rb").read()
    w, bit = bit_of(key)
    at = 4 * slot(key)
    if 4 * w + 4 > len(bits) or not struct.unpack_from("<I", bits, 4 * w)[0] & bit or at + 4 > len(entries):
        return None
    return struct.unpack_from("<I", entries, at)[0]


SENU_WORD, SENU_BIT = bit_of("SENU")
SENB_WORD, SENB_BIT = bit_of("SENB")
assert SENB_WORD == SENU_WORD  # one word holds both marks
BITMAP, ENTRIES = "nvr_statbit.dat", "nvr_entries.dat"
# (what, file, word, change, what the start logs)
WORD_DAMAGES = [
    ("the bitmap word marking the serial number zeroed", BITMAP, SENU_WORD, lambda w: 0,
     rb"identity marks lost, read from the entries: SENB SENU"),
    ("only the serial number's marks cleared", BITMAP, SENU_WORD, lambda w: w & ~(SENB_BIT | SENU_BIT),
     rb"identity marks lost, read from the entries: SENB SENU"),
    ("the layout version 0", ENTRIES, SLOT_NVER, lambda w: 0, rb"identity kept:[ A-Z0-9]* SENB SENU"),
    ("the layout version all ones", ENTRIES, SLOT_NVER, lambda w: 0xFFFFFFFF, rb"identity kept:[ A-Z0-9]* SENB SENU"),
    ("one bit of the layout version flipped", ENTRIES, SLOT_NVER, lambda w: w ^ 0x100,
     rb"identity kept:[ A-Z0-9]* SENB SENU"),
]


def damaged_words():
    """Each damage in turn on one seeded finished unit's files, each through
    a start of the unit: one start per damage, the next damage made on what
    the start before left."""
    root = tempfile.mkdtemp(prefix="corvel-serial-words-")
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
    for what, name, index, change, logged in WORD_DAMAGES:
        word(os.path.join(root, "usr", "corvel", name), index, change)
        log_at = os.path.getsize(root + ".log") if os.path.exists(root + ".log") else 0
        u = Unit("words", root)
        u.cmd("key exit 100")  # past the start-up screen
        end = time.monotonic() + 180
        while u.get("CCST") not in (BURN_IN, NORMAL_RUN) and time.monotonic() < end:
            time.sleep(0.1)
        got = {key: u.get(key) for key in IDENTITY}
        state = u.get("CCST")
        u.stop()
        check(state == NORMAL_RUN, "%s: the unit runs normally, not in burn-in (CCST %r)" % (what, state))
        check(got == IDENTITY, "%s: the identity is kept: %r" % (what, got))
        with open(root + ".log", "rb") as f:
            f.seek(log_at)
            log = f.read()
        check(re.search(logged, log) is not None, "%s: the log says %r" % (what, logged))
        marked = {key: stored(root, key) for key in IDENTITY}
        check(marked == IDENTITY and stored(root, "NVER") == LAYOUT_VERSION,
              "%s: the files mark the identity and the layout version again: %r, version %r"
              % (what, marked, stored(root, "NVER")))


def main():
    probes()
    for what, content in (("512 bytes of 0xFF", b"\xff" * 512), ("0 bytes", b""), ("2000 bytes", None)):
        damaged_bitmap("bitmap of " + what, content)
    damaged_words()
    unit_peer.report()


main()
