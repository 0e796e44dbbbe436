#!/usr/bin/env python3
"""Every setting in its range, on one finished unit through its restarts.

A PC program writes every setting the PC link takes at once ('#s' lines of
17 items, as a program that restores a saved set does), one batch per value:
2, the setting's maximum + 1, 0x7FFFFFFF, 0x80000000 and 0xFFFFFFFF. Each
item outside the setting's range (data/keys/setting_ranges.txt) is answered
#NAK; the others are taken unless a stronger owner holds the key. Then the
same batch, out-of-range values and all, is planted in the settings files
after the unit has stopped, as a damaged flash or an older program's file
would hold it. The unit must then start
twice into the normal run without ending and without flooding its log: the
first start puts each planted value outside its range back to a value in
range and names the key in the log, the second finds none left.

Usage: unit_setting_range_test.py <corvel executable> <source dir>
"""
import math
import os
import re
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_peer  # noqa: E402
from unit_peer import Unit, check  # noqa: E402

CORVEL, SRC = sys.argv[1], sys.argv[2]
unit_peer.configure(CORVEL, SRC)
ACK, NAK = b"#ACK\n\r", b"#NAK\n\r"
NORMAL_RUN = 3
# The log of a unit that runs normally grows by a few kilobytes a second; a
# handler that answers its own writes for ever writes megabytes.
FLOOD_BYTES, FLOOD_WINDOW_SEC = 2_000_000, 3.0
# The identity (the factory's) and the keys the PC link never writes.
NOT_THE_PCS = {"SCFO", "SMDL", "SENB", "SENU", "SEDB", "SEDU", "SEIB", "SEIU", "SETB", "SCOM", "SSTD", "SMAC",
               "SCUO", "SIMT", "SFVR"}
ITEMS_A_LINE = unit_peer.SETTINGS_A_LINE


def table(name):
    with open(os.path.join(SRC, "data", "keys", name)) as f:
        return [line.split("#", 1)[0].split() for line in f if line.split("#", 1)[0].strip()]


SETTINGS = [row[0] for row in table("settings.txt")]
RANGES = {row[0]: row[1:] for row in table("setting_ranges.txt")}


def float_of(bits):
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def bits_of(value):
    return struct.unpack("<I", struct.pack("<f", value))[0]


def in_range(key, bits):
    """The 32 bits stored for the key within its range."""
    kind, limits = RANGES[key][0], RANGES[key][1:]
    if kind == "any":
        return True
    if kind == "bool":
        return bits in (0, 1)
    if kind == "float":
        value = float_of(bits)
        low, high = (float_of(bits_of(float(limit))) for limit in limits)  # as the unit holds them
        return math.isfinite(value) and low <= value <= high
    value = bits - (1 << 32) if kind == "s32" and bits >= 1 << 31 else bits
    return int(limits[0], 0) <= value <= int(limits[1], 0)


def maximum_plus_one(key):
    kind, limits = RANGES[key][0], RANGES[key][1:]
    if kind == "bool":
        return 2
    if kind == "float":
        return bits_of(float(limits[1]) + max(1.0, abs(float(limits[1])) * 0.01))
    if kind == "any":
        return 0xFFFFFFFF
    return (int(limits[1], 0) + 1) & 0xFFFFFFFF


BATCHES = [("2", lambda key: 2), ("the maximum + 1", maximum_plus_one),
           ("0x7FFFFFFF", lambda key: 0x7FFFFFFF), ("0x80000000", lambda key: 0x80000000),
           ("0xFFFFFFFF", lambda key: 0xFFFFFFFF)]
KEYS = [key for key in SETTINGS if key not in NOT_THE_PCS]


def slot(key):
    def digit(c):
        return int(c, 36) if c.isdigit() or "A" <= c <= "Z" else 0
    return digit(key[1]) * 1296 + digit(key[2]) * 36 + digit(key[3])


def got_bits(u, key):
    """The key's value as its 32 bits (a float reading turned back), or None."""
    words = u.cmd("get " + key).split()
    if len(words) < 3 or words[0] != "OK":
        return None
    if words[2] == "float":
        return bits_of(float(words[1]))
    if words[2] == "fcid":  # a key held as a value, shown by its name
        return int.from_bytes(words[1].encode(), "little")
    return int(words[1]) & 0xFFFFFFFF


def write_batch(u, what, values):
    """The batch over the PC link; the answers as expected."""
    u.connect()
    for at in range(0, len(KEYS), ITEMS_A_LINE):
        keys = KEYS[at:at + ITEMS_A_LINE]
        line = b"#s" + b"".join(b"%s0x%08X" % (k.encode(), values[k]) for k in keys) + b"\r"
        u.write(line)
        got = b""
        end = time.monotonic() + 60
        while len(got) < len(keys) * len(ACK) and time.monotonic() < end:
            got += u.read(b"\r", 1.0)
        answers = [got[i:i + len(ACK)] for i in range(0, len(keys) * len(ACK), len(ACK))]
        for key, answer in zip(keys, answers):
            # A value in range may still be refused (a stronger owner holds
            # the key); one outside never taken.
            wants = (ACK, NAK) if in_range(key, values[key]) else (NAK,)
            check(answer in wants, "%s: %s 0x%08X answered %r" % (what, key, values[key], answer))


def plant(root, values):
    """The batch written into the settings files, each slot marked written."""
    entries = os.path.join(root, "usr", "corvel", "nvr_entries.dat")
    statbit = os.path.join(root, "usr", "corvel", "nvr_statbit.dat")
    data = bytearray(open(entries, "rb").read())
    marks = bytearray(open(statbit, "rb").read())
    for key, value in values.items():
        s = slot(key)
        struct.pack_into("<I", data, 4 * s, value)
        word = struct.unpack_from("<I", marks, 4 * (s // 32))[0] | 1 << (s % 32)
        struct.pack_into("<I", marks, 4 * (s // 32), word)
    open(entries, "wb").write(bytes(data))
    open(statbit, "wb").write(bytes(marks))


def log_size(u):
    return os.path.getsize(u.root + ".log")


def start(what, root):
    """A start into the normal run; the log's length when it began."""
    before = os.path.getsize(root + ".log")
    u = Unit("range", root)
    try:
        u.start_normal()
    except OSError:  # the control channel went with the process
        u.fatal("%s: the unit ended while it started (status %r)" % (what, u.wait_exit(10)))
    grown, begun = log_size(u), time.monotonic()
    while time.monotonic() - begun < FLOOD_WINDOW_SEC:
        time.sleep(0.2)
    check(u.proc.poll() is None, "%s: the unit ended (status %r)" % (what, u.proc.poll()))
    rate = log_size(u) - grown
    check(rate < FLOOD_BYTES, "%s: the log grew %d bytes in %.0f s" % (what, rate, FLOOD_WINDOW_SEC))
    check(u.get("CCST") == NORMAL_RUN, "%s: not in the normal run (CCST %r)" % (what, u.get("CCST")))
    return u, before


def run_log(u, since):
    with open(u.root + ".log", "rb") as f:
        f.seek(since)
        return f.read()


def main():
    u = Unit("range")
    u.start_normal()
    for key in KEYS:
        bits = got_bits(u, key)
        check(bits is None or in_range(key, bits), "the default of %s (0x%08X) is outside its range"
              % (key, bits or 0))
    for what, value_of in BATCHES:
        values = {key: value_of(key) for key in KEYS}
        write_batch(u, what, values)
        u.stop()
        plant(u.root, values)
        refused = [k for k, v in values.items() if not in_range(k, v)]
        u, since = start("%s, the start after" % what, u.root)
        for key in refused:
            bits = got_bits(u, key)
            check(bits is None or in_range(key, bits), "%s: %s kept the planted 0x%08X" % (what, key, values[key]))
        log = run_log(u, since)
        named = set(re.findall(rb"(S[0-9A-Z]{3})[^\n]*outside its range", log))
        missing = [k for k in refused if k.encode() not in named]
        check(not missing, "%s: the log does not name the reset keys %s" % (what, " ".join(missing[:10])))
        u.stop()
        u, since = start("%s, the second start" % what, u.root)
        again = re.findall(rb"(S[0-9A-Z]{3})[^\n]*outside its range", run_log(u, since))
        check(not again, "%s: values outside their range found again: %r" % (what, again[:10]))
    u.stop()
    unit_peer.report()


main()
