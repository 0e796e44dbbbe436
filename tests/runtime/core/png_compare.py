#!/usr/bin/env python3
"""Compares a screen shot of the running unit with its reviewed picture.

Usage: png_compare.py SHOT.png REVIEWED.png
Both are 8-bit RGB PNG files of the same size. A pixel differs when one of
its channels is more than 8 of 255 apart; at most 200 pixels may differ
(anti-aliased glyph edges of another FreeType build). With
CORVEL_REGENERATE_PNG=1 the shot becomes the reviewed picture instead (look
at it before committing it). Exit status 0 when alike.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from unit_drive import decode_png  # noqa: E402

TOLERANCE = 8
MAX_DIFFERING = 200


def decode(path):
    w, h, rows = decode_png(path)
    return (w, h), b"".join(rows)


def main():
    shot, reviewed = sys.argv[1], sys.argv[2]
    if os.environ.get("CORVEL_REGENERATE_PNG") == "1":
        shutil.copyfile(shot, reviewed)
        print(f"regenerated {reviewed}")
        return 0
    if not os.path.exists(reviewed):
        print(f"no reviewed picture {reviewed} (regenerate with CORVEL_REGENERATE_PNG=1)")
        return 1
    if open(shot, "rb").read() == open(reviewed, "rb").read():
        return 0
    (size_a, a), (size_b, b) = decode(shot), decode(reviewed)
    if size_a != size_b:
        print(f"{shot}: size {size_a}, reviewed {size_b}")
        return 1
    differing = sum(1 for i in range(0, len(a), 3)
                    if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > TOLERANCE)
    if differing > MAX_DIFFERING:
        print(f"{shot}: {differing} pixels differ from {reviewed}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
