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
import struct
import sys
import zlib

TOLERANCE = 8
MAX_DIFFERING = 200


def decode(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, size = 8, b"", None
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype != 2:
                raise ValueError(f"{path}: not 8-bit RGB")
            size = (w, h)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    w, h = size
    raw, stride, out = zlib.decompress(idat), w * 3, bytearray()
    prev = bytearray(stride)
    for y in range(h):
        f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in (range(stride) if f != 0 else ()):
            a = row[i - 3] if i >= 3 else 0
            b, c = prev[i], (prev[i - 3] if i >= 3 else 0)
            if f == 1:
                row[i] = (row[i] + a) & 255
            elif f == 2:
                row[i] = (row[i] + b) & 255
            elif f == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += row
        prev = row
    return size, out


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
