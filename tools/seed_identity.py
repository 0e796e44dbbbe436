#!/usr/bin/env python3
"""Writes the identity keys of a finished unit into the stored-settings files
of a host root, so that the unit starts as one that left the factory (model,
revision and serial number set) instead of in burn-in.

Usage: seed_identity.py HOST_ROOT [DATA_DIR] [KEY=VALUE ...]
DATA_DIR is the firmware's data directory inside the root (/usr/corvel).
KEY=VALUE pairs store further settings ('S' keys, unsigned 32-bit values),
for example SAIS=1 to start with AIS target tracking on.
Existing files are left alone: a unit's own settings always win.

The layout is that of the NVRAM task's files: one little-endian 32-bit value
per slot at 4 x slot in nvr_entries.dat, and a bitmap of written slots (1459
little-endian words, bit b of word w marking slot 32 w + b) in
nvr_statbit.dat. An 'S' key's slot is its last three characters read as
base-36 digits; "NVER", "CREV" and "FFST" follow the 46656 'S' slots.
"""
import os
import struct
import sys

LAYOUT_VERSION = 0xFFFFFFF8
STATBIT_WORDS = 1459
S_SLOTS = 36 ** 3
SPECIAL = ["NVER", "CREV", "FFST"]

# A finished unit: model 573, revision 0, serial number 12345-06-0789 (date,
# issue and running parts, each as the factory writes its two halves), and
# configured once.
FINISHED_UNIT = {
    "NVER": LAYOUT_VERSION,
    "SMDL": 573,
    "CREV": 0,
    "SEDB": 12345, "SEDU": 12345,
    "SEIB": 6, "SEIU": 6,
    "SENB": 789, "SENU": 789,
    "SETB": 1,
    # Its first owner has been through the quick configuration, so the unit
    # neither restores its defaults nor opens the quick menu at each start.
    "SQCD": 1,
}


def digit(c):
    if c.isdigit():
        return ord(c) - ord("0")
    if "A" <= c <= "Z":
        return ord(c) - ord("A") + 10
    raise ValueError(c)


def slot(key):
    if key in SPECIAL:
        return S_SLOTS + SPECIAL.index(key)
    assert key[0] == "S", key
    return (digit(key[1]) * 36 + digit(key[2])) * 36 + digit(key[3])


def main():
    args = sys.argv[1:]
    if any(a in ("-h", "--help") for a in args):
        print(__doc__.strip())
        return
    for a in args:
        # A mistyped option would otherwise become a host root of that name.
        if a.startswith("-"):
            sys.exit("seed_identity.py: %s looks like an option, not a folder (seed_identity.py --help)" % a)
    extra = dict(a.split("=", 1) for a in args if "=" in a)
    args = [a for a in args if "=" not in a]
    if len(args) not in (1, 2):
        sys.exit(__doc__)
    data_dir = args[1] if len(args) == 2 else "/usr/corvel"
    folder = os.path.join(args[0], data_dir.lstrip("/"))
    entries_path = os.path.join(folder, "nvr_entries.dat")
    statbit_path = os.path.join(folder, "nvr_statbit.dat")
    if os.path.exists(entries_path) or os.path.exists(statbit_path):
        return
    os.makedirs(folder, exist_ok=True)
    keys = dict(FINISHED_UNIT)
    for k, v in extra.items():
        if len(k) != 4 or k[0] != "S" or not v.isdigit() or int(v) > 0xFFFFFFFF:
            sys.exit("seed_identity.py: %s=%s is no setting key with a 32-bit value" % (k, v))
        keys[k] = int(v)
    slots = {slot(k): v for k, v in keys.items()}
    values = [0] * (max(slots) + 1)
    bits = [0] * STATBIT_WORDS
    for s, v in slots.items():
        values[s] = v
        bits[s // 32] |= 1 << (s % 32)
    with open(entries_path, "wb") as f:
        f.write(struct.pack("<%dI" % len(values), *values))
    with open(statbit_path, "wb") as f:
        f.write(struct.pack("<%dI" % STATBIT_WORDS, *bits))


if __name__ == "__main__":
    main()
