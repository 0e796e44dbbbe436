#!/usr/bin/env python3
"""Builds the built-in icon set from data/icons into C++ sources.

Every icon listed in data/icons/icons.txt is drawn from its SVG picture with
rsvg-convert, read back from the PNG that tool writes, and stored in the
format the list names:

  rgba   ICON_PNG_IMAGE32 (5): R, G, B, A bytes, bottom row first, no run words
  rle    ICON_RLE_BUFFERS (3): palette indexes as a nibble run-length stream,
         plus a nibble run-length mask (15 = transparent) when some pixels
         are transparent
  rle-t  ICON_RLE_TRANSPARENT_COLOR (4): as rle, transparent pixels carry one
         index that no visible pixel uses, named by a one-byte mask

Outputs (all in --out-dir, rewritten only when their text changes, so that an
unchanged icon set compiles nothing again):
  include/g_icons.h         the ICON objects and icon tables, for every user
  icons_data_<k>.cpp        the pixel data and ICON objects, in --chunks files
  test/g_icons_index.h      every icon with its listed size and format (tests)
  test/g_icons_reference.h  the source pixels of the --reference icons (tests)

Any fault in the list or a picture (unknown format, missing picture, picture
of the wrong size, colours an indexed icon cannot hold) stops the build with a
message naming the list line or file.
"""

import argparse
import concurrent.futures
import hashlib
import itertools
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from genlib import write_if_changed  # noqa: E402

FORMATS = {"rgba": 5, "rle": 3, "rle-t": 4}
FORMAT_ENUM = {5: "ICON_PNG_IMAGE32", 3: "ICON_RLE_BUFFERS", 4: "ICON_RLE_TRANSPARENT_COLOR"}
# A pixel of an indexed icon counts as transparent below this alpha.
ALPHA_VISIBLE = 128
# Longest run of one nibble run-length group (a count of 127).
MAX_RUN = 128


class IconError(Exception):
    """A fault in the icon list or a picture; the message names where."""


class Icon:
    def __init__(self, name, width, height, fmt, src, where):
        self.name = name
        self.width = width
        self.height = height
        self.format = fmt  # 3, 4 or 5
        self.src = src  # name of the SVG picture (without .svg)
        self.where = where  # "file:line" for messages


# ----------------------------------------------------------------------------
# The list


IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


def parse_list(path):
    """Reads the icon list: returns (icons in order, {table: [icon names]})."""
    icons = []
    tables = {}
    names = set()
    table = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, raw in enumerate(lines, 1):
        where = "%s:%d" % (path, number)
        text = raw.split("#", 1)[0].rstrip()
        if not text.strip():
            continue
        if text[0] in " \t":
            if table is None:
                raise IconError("%s: indented line outside a table" % where)
            tables[table].extend(text.split())
            continue
        table = None
        words = text.split()
        if words[0] == "table":
            if len(words) < 3 or words[2] != "=" or not IDENT.match(words[1]):
                raise IconError("%s: expected 'table NAME = icon ...'" % where)
            if words[1] in tables or words[1] in names:
                raise IconError("%s: '%s' defined twice" % (where, words[1]))
            table = words[1]
            tables[table] = words[3:]
            continue
        if len(words) not in (4, 5):
            raise IconError("%s: expected 'name width height format [src=other]'" % where)
        name, width, height, fmt = words[:4]
        if not IDENT.match(name):
            raise IconError("%s: '%s' is not a C++ name" % (where, name))
        if name in names:
            raise IconError("%s: icon '%s' listed twice" % (where, name))
        try:
            width, height = int(width), int(height)
        except ValueError:
            raise IconError("%s: width and height must be whole numbers" % where)
        if not (0 < width <= 4096 and 0 < height <= 4096):
            raise IconError("%s: size %d x %d out of range" % (where, width, height))
        if fmt not in FORMATS:
            raise IconError("%s: unknown format '%s' (rgba, rle or rle-t)" % (where, fmt))
        src = name
        if len(words) == 5:
            if not words[4].startswith("src=") or not IDENT.match(words[4][4:]):
                raise IconError("%s: expected src=NAME, found '%s'" % (where, words[4]))
            src = words[4][4:]
        names.add(name)
        icons.append(Icon(name, width, height, FORMATS[fmt], src, where))
    for table, members in tables.items():
        if table in names:
            raise IconError("%s: table '%s' has the name of an icon" % (path, table))
        if not members:
            raise IconError("%s: table '%s' is empty" % (path, table))
        for member in members:
            if member not in names:
                raise IconError("%s: table '%s' names '%s', which is not listed" % (path, table, member))
    if not icons:
        raise IconError("%s: no icons listed" % path)
    return icons, tables


def parse_palette(path):
    """Reads the 16 RGB565 colours of the icon palette."""
    with open(path, encoding="utf-8") as f:
        words = " ".join(line.split("#", 1)[0] for line in f).split()
    try:
        colours = [int(w, 16) for w in words]
    except ValueError:
        raise IconError("%s: colours must be 4-digit hexadecimal RGB565 values" % path)
    if len(colours) != 16 or any(c > 0xFFFF for c in colours):
        raise IconError("%s: expected 16 RGB565 colours, found %d" % (path, len(colours)))
    if len(set(colours)) != 16:
        raise IconError("%s: the palette repeats a colour; indexes would be ambiguous" % path)
    return colours


# ----------------------------------------------------------------------------
# Pictures


SVG_ROOT = re.compile(rb"<svg\b[^>]*>", re.S)
SVG_ATTR = re.compile(rb'\b(width|height)\s*=\s*"\s*([0-9.]+)\s*(px)?\s*"')


def svg_size(path):
    """The width and height attributes of an SVG file's root element."""
    with open(path, "rb") as f:
        head = f.read(4096)
    root = SVG_ROOT.search(head)
    if not root:
        raise IconError("%s: no <svg> element" % path)
    attrs = dict((k.decode(), v) for k, v, _ in SVG_ATTR.findall(root.group(0)))
    try:
        return int(float(attrs["width"])), int(float(attrs["height"]))
    except (KeyError, ValueError):
        raise IconError("%s: the <svg> element needs width and height in pixels" % path)


def rasterise(rsvg, svg, png):
    """Draws an SVG into a PNG of its own size."""
    result = subprocess.run([rsvg, "--format=png", "--output", png, svg],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0 or not os.path.exists(png):
        raise IconError("%s: rsvg-convert failed: %s" % (svg, result.stderr.decode(errors="replace").strip()))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _add_bytes(x, y):
    """Byte-wise sum modulo 256 of two equally long byte strings, done on
    whole rows at once: the low seven bits of each byte are added, the top
    bits are put back by exclusive or, so no carry crosses a byte."""
    n = len(x)
    low = int.from_bytes(b"\x7f" * n, "big")
    xi = int.from_bytes(x, "big")
    yi = int.from_bytes(y, "big")
    total = ((xi & low) + (yi & low)) ^ ((xi ^ yi) & ~low & ((1 << (8 * n)) - 1))
    return bytearray(total.to_bytes(n, "big"))


# Samples per pixel of the PNG colour types without a palette that are not
# RGBA already, and the sample that gives each of R, G, B and A (None: opaque).
RGBA_SOURCES = {
    0: (1, (0, 0, 0, None)),  # grey
    2: (3, (0, 1, 2, None)),  # RGB
    4: (2, (0, 0, 0, 1)),     # grey and alpha
}


def decode_png(data, where="PNG"):
    """Decodes an 8-bit, non-interlaced PNG into (width, height, RGBA bytes,
    top row first). Grey, grey with alpha, RGB, RGBA and palette images are
    read; anything else is refused."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise IconError("%s: not a PNG file" % where)
    pos = 8
    header = None
    idat = []
    plte = b""
    trns = b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if len(chunk) != length:
            raise IconError("%s: truncated %s chunk" % (where, kind.decode(errors="replace")))
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"PLTE":
            plte = chunk
        elif kind == b"tRNS":
            trns = chunk
        elif kind == b"IDAT":
            idat.append(chunk)
        elif kind == b"IEND":
            break
    if header is None:
        raise IconError("%s: no IHDR chunk" % where)
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise IconError("%s: only 8-bit non-interlaced PNG is read (depth %d, colour type %d, interlace %d)"
                        % (where, depth, colour, interlace))
    try:
        raw = zlib.decompress(b"".join(idat))
    except zlib.error as e:
        raise IconError("%s: bad image data: %s" % (where, e))
    stride = width * channels
    if len(raw) < (stride + 1) * height:
        raise IconError("%s: image data too short" % where)
    rows = []
    previous = bytearray(stride)
    bpp = channels
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 0:
            pass
        elif kind == 1:
            for c in range(bpp):
                line[c::bpp] = bytes(itertools.accumulate(line[c::bpp], lambda a, b: (a + b) & 0xFF))
        elif kind == 2:
            line = _add_bytes(line, previous)
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(bpp):
                line[i] = (line[i] + previous[i]) & 0xFF
            for i in range(bpp, stride):
                a = line[i - bpp]
                b = previous[i]
                c = previous[i - bpp]
                pa = b - c if b > c else c - b
                pb = a - c if a > c else c - a
                pc = a + b - c - c
                if pc < 0:
                    pc = -pc
                if pa <= pb and pa <= pc:
                    line[i] = (line[i] + a) & 0xFF
                elif pb <= pc:
                    line[i] = (line[i] + b) & 0xFF
                else:
                    line[i] = (line[i] + c) & 0xFF
        else:
            raise IconError("%s: unknown row filter %d" % (where, kind))
        rows.append(line)
        previous = line
    out = bytearray()
    for line in rows:
        if colour == 6:
            out += line
        elif colour in RGBA_SOURCES:
            samples, sources = RGBA_SOURCES[colour]
            rgba = bytearray(width * 4)
            for channel, source in enumerate(sources):
                rgba[channel::4] = b"\xff" * width if source is None else line[source::samples]
            out += rgba
        else:
            for index in line:
                if 3 * index + 2 >= len(plte):
                    raise IconError("%s: palette index %d outside the palette" % (where, index))
                alpha = trns[index] if index < len(trns) else 255
                out += plte[3 * index:3 * index + 3] + bytes((alpha,))
    return width, height, bytes(out)


# ----------------------------------------------------------------------------
# Encodings


def rgb565(r, g, b):
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)


def rgb565_to_888(c):
    r, g, b = (c >> 11) & 0x1F, (c >> 5) & 0x3F, c & 0x1F
    return (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)


def encode_rgba(width, height, rgba):
    """The RGBA stream of a type-5 icon: bottom row first, invisible pixels
    zeroed. A word with R = 0x5A and A = 0 would be read as a run of
    repeats; a zeroed invisible pixel never is, and the set holds no runs
    (the rotated readers index the stream as width x height words)."""
    out = bytearray()
    row = width * 4
    for y in range(height - 1, -1, -1):
        line = bytearray(rgba[y * row:(y + 1) * row])
        if 0 in line[3::4]:
            for i in range(3, row, 4):
                if line[i] == 0:
                    line[i - 3:i + 1] = b"\0\0\0\0"
        out += line
    return bytes(out)


def quantise(width, height, rgba, palette, where):
    """Palette indexes of an indexed icon, top row first, None for a
    transparent pixel. A visible pixel takes the nearest palette colour; one
    that lies far from every palette colour is a fault of the picture."""
    targets = [rgb565_to_888(c) for c in palette]
    cache = {}
    indexes = []
    for i in range(width * height):
        pixel = rgba[4 * i:4 * i + 4]
        if pixel[3] < ALPHA_VISIBLE:
            indexes.append(None)
            continue
        key = pixel[:3]
        found = cache.get(key)
        if found is None:
            r, g, b = key
            best = min(range(16), key=lambda k: (targets[k][0] - r) ** 2 + (targets[k][1] - g) ** 2
                       + (targets[k][2] - b) ** 2)
            t = targets[best]
            distance = max(abs(t[0] - r), abs(t[1] - g), abs(t[2] - b))
            if distance > 48:
                raise IconError("%s: colour #%02x%02x%02x at (%d, %d) is not near any icon palette colour"
                                % (where, r, g, b, i % width, i // width))
            cache[key] = found = best
        indexes.append(found)
    return indexes


def nibble_rle(nibbles, stop_without_saving=False):
    """Codes a nibble sequence in the nibble run-length format: the marker
    (the least used value, the smallest on a tie) first, then literals and
    marker groups, runs of at most 128. Returns the bytes, or None when
    stop_without_saving is set and the code would not be shorter than the
    input (the rule of the on-target coder)."""
    counts = [0] * 16
    for n in nibbles:
        counts[n] += 1
    marker = min(range(16), key=lambda v: (counts[v], v))
    out = [marker]
    limit = len(nibbles)
    for value, group in itertools.groupby(nibbles):
        total = sum(1 for _ in group)
        while total:
            j = min(total, MAX_RUN)
            total -= j
            _code_run(out, marker, value, j)
            if stop_without_saving and len(out) - 1 >= limit:
                return None
    if len(out) % 2:
        out.append(0)
    return bytes((out[k] << 4) | out[k + 1] for k in range(0, len(out), 2))


def _code_run(out, marker, value, j):
    """Appends the code of a run of j (1-128) nibbles of value: a marker
    group for a long run, literals for a short one, and a short run of the
    marker value itself as the marker with a count below 3."""
    if j > 3:
        count = j - 1
        out.append(marker)
        if count < 8:
            out.append(count)
        else:
            out += [8 | (count >> 4), count & 15]
        out.append(value)
    elif value != marker:
        out += [value] * j
    else:
        out += [marker, j - 1]


def nibble_rle_decode(stream, count):
    """Reads count nibbles from a nibble run-length stream, as the icon
    decoder does (used to check every coded icon before it is written)."""
    position = [1]  # nibble position; the marker is nibble 0

    def read():
        k = position[0]
        position[0] += 1
        if k // 2 >= len(stream):
            raise IconError("nibble stream ends early")
        byte = stream[k // 2]
        return byte >> 4 if k % 2 == 0 else byte & 15

    marker = stream[0] >> 4
    out = []
    while len(out) < count:
        n = read()
        if n != marker:
            out.append(n)
            continue
        c = read()
        if c >= 8:
            c = ((c - 8) << 4) | read()
        value = marker if c < 3 else read()
        out += [value] * (c + 1)
    return out[:count]


def encode_indexed(icon, rgba, palette):
    """Returns (pixel stream, mask bytes or None, indexes) for a format 3 or
    format 4 icon; indexes lists the stored index of every pixel, top row
    first, None where it is transparent."""
    indexes = quantise(icon.width, icon.height, rgba, palette, icon.where)
    visible = [k for k in indexes if k is not None]
    transparent = len(visible) != len(indexes)
    if icon.format == 4:
        unused = [k for k in range(15, -1, -1) if k not in set(visible)]
        if not unused:
            raise IconError("%s: %s uses all 16 colours, none is left to mark transparent pixels"
                            % (icon.where, icon.name))
        key = unused[0]
        stored = [key if k is None else k for k in indexes]
        mask = bytes((key,))
    else:
        # A transparent pixel repeats its left neighbour, which keeps runs long.
        stored = []
        last = visible[0] if visible else 0
        for k in indexes:
            last = last if k is None else k
            stored.append(last)
        mask = None
        if transparent:
            mask_nibbles = [15 if k is None else 0 for k in indexes]
            mask = nibble_rle(mask_nibbles)
            if nibble_rle_decode(mask, len(mask_nibbles)) != mask_nibbles:
                raise IconError("%s: mask coding of %s does not read back" % (icon.where, icon.name))
    stream = nibble_rle(stored)
    if nibble_rle_decode(stream, len(stored)) != stored:
        raise IconError("%s: pixel coding of %s does not read back" % (icon.where, icon.name))
    return stream, mask, indexes


# ----------------------------------------------------------------------------
# C++ output


def _escape(b):
    # Zero, the most common byte, is written \0; that is safe because the
    # octal digits 0-7 are never written raw, so no digit can follow it and
    # lengthen the escape.
    if b == 0:
        return "\\0"
    if 32 <= b < 127 and b not in (34, 63, 92) and not 48 <= b <= 55:
        return chr(b)
    return "\\%03o" % b


_ESCAPE = dict((b, _escape(b)) for b in range(256))


def c_string(data, indent="    ", per_line=32):
    """data as concatenated C++ string literals, bytes as themselves or as
    octal escapes. The literal's own terminating zero is one byte more than
    the data and never read. Splitting into lines is safe: adjacent literals
    are joined after their escapes are read."""
    if not data:
        return indent + '""'
    text = bytes(data).decode("latin-1")
    lines = [text[k:k + per_line].translate(_ESCAPE) for k in range(0, len(text), per_line)]
    return '%s"%s"' % (indent, ('"\n%s"' % indent).join(lines))


GENERATED = "// Generated by tools/icons/gen_icons.py from data/icons: do not edit.\n"


def header_text(icons, tables, counts):
    out = [GENERATED,
           "// The built-in icon set: every ICON object, named after its picture, and\n"
           "// the tables of icons. %d icons: %d RGBA (format 5), %d run-length coded\n"
           "// (format 3), %d run-length coded with a transparent index (format 4).\n"
           % (len(icons), counts[5], counts[3], counts[4]),
           "#pragma once\n\n#include \"g_types.h\"\n\n"]
    for icon in icons:
        out.append("extern const ICON %s; // %d x %d, format %d\n"
                   % (icon.name, icon.width, icon.height, icon.format))
    for table, members in tables.items():
        out.append("\n// %d entries.\nextern const ICON *const %s[%d];\n" % (len(members), table, len(members)))
    return "".join(out)


def data_text(chunk, blobs, blob_names, tables, with_tables):
    out = [GENERATED, "#include \"g_icons.h\"\n\nnamespace {\n\n"]
    out.append("// The transparent index of each format-4 icon, pointed to by its mask.\n"
               "const unsigned char s_au8TransparentIndex[16] = "
               "{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};\n\n")
    emitted = set()
    for icon, record in chunk:
        for key in (record["data"], record.get("mask")):
            if key is None or key in emitted:
                continue
            emitted.add(key)
            out.append("alignas(4) const unsigned char %s[] =\n%s;\n\n" % (blob_names[key], c_string(blobs[key])))
    out.append("} // namespace\n\n")
    for icon, record in chunk:
        data = blob_names[record["data"]]
        if icon.format == 4:
            mask = "&s_au8TransparentIndex[%d]" % record["transparent"]
        elif record.get("mask") is not None:
            mask = blob_names[record["mask"]]
        else:
            mask = "nullptr"
        out.append("const ICON %s = {%s, %s, %d, %d, %s};\n"
                   % (icon.name, data, mask, icon.width, icon.height, FORMAT_ENUM[icon.format]))
    if with_tables:
        for table, members in tables.items():
            out.append("\nconst ICON *const %s[%d] = {\n" % (table, len(members)))
            for k in range(0, len(members), 4):
                out.append("    " + " ".join("&%s," % m for m in members[k:k + 4]) + "\n")
            out.append("};\n")
    return "".join(out)


def index_text(icons, tables, palette):
    out = [GENERATED,
           "// Every listed icon with the size and format the list gives it, and the\n"
           "// icon palette the indexed icons were made for, for the tests of the set.\n"
           "#pragma once\n\n#include \"g_icons.h\"\n\n",
           "inline const COLOR g_au16IconsPalette[16] = {%s};\n\n" % ", ".join("0x%04X" % c for c in palette),
           "struct G_ICONS_INDEX_ENTRY {\n    const char *pcName;\n    const ICON *pIcon;\n"
           "    S32 nWidth;\n    S32 nHeight;\n    ICON_COMPRESSION eCompression;\n};\n\n",
           "inline const G_ICONS_INDEX_ENTRY g_asIconsIndex[] = {\n"]
    for icon in icons:
        out.append("    {\"%s\", &%s, %d, %d, %s},\n"
                   % (icon.name, icon.name, icon.width, icon.height, FORMAT_ENUM[icon.format]))
    out.append("};\n")
    return "".join(out)


def reference_text(references):
    """The source pixels of a few icons, for the round-trip tests: RGBA bytes
    top row first for format 5; for formats 3 and 4 one byte per pixel, the
    palette index, or 0xFF where the pixel is transparent."""
    out = [GENERATED,
           "// Source pixels of a few icons, top row first, for round-trip tests:\n"
           "// format 5: R, G, B, A per pixel; formats 3 and 4: the palette index\n"
           "// per pixel, 0xFF where it is transparent.\n"
           "#pragma once\n\n#include \"g_icons.h\"\n\n",
           "struct G_ICONS_REFERENCE {\n    const char *pcName;\n    const ICON *pIcon;\n"
           "    const unsigned char *pu8Pixels;\n};\n\n"]
    for k, (icon, pixels) in enumerate(references):
        out.append("inline const unsigned char g_au8Reference%d[] =\n%s;\n\n" % (k, c_string(pixels)))
    out.append("inline const G_ICONS_REFERENCE g_asIconsReference[] = {\n")
    for k, (icon, _) in enumerate(references):
        out.append("    {\"%s\", &%s, g_au8Reference%d},\n" % (icon.name, icon.name, k))
    out.append("};\n")
    return "".join(out)


# ----------------------------------------------------------------------------
# The build


# Starting rsvg-convert costs far more than drawing one icon, so pictures are
# drawn many at a time: each small picture becomes a nested <svg> at its own
# place in a sheet, which clips it to its box exactly as its own document
# would, and the sheet's PNG is cut up again. Large pictures get a sheet each.
SHEET_SIZE = 1024
SHEET_GAP = 2
LARGE_PICTURE = 200 * 1000
SVG_ID = re.compile(r'\bid="([^"]+)"')
SVG_ROOT_OPEN = re.compile(r"<svg\b")


def picture_text(svg, prefix):
    """An SVG document's text for embedding in a sheet: the XML prologue
    dropped and its ids renamed so that no two pictures share one."""
    with open(svg, encoding="utf-8") as f:
        text = f.read()
    if "<style" in text or "<script" in text:
        raise IconError("%s: <style> and <script> are not supported in icon pictures" % svg)
    start = SVG_ROOT_OPEN.search(text)
    if not start:
        raise IconError("%s: no <svg> element" % svg)
    text = text[start.start():]
    for ident in set(SVG_ID.findall(text)):
        new = prefix + ident
        text = text.replace('id="%s"' % ident, 'id="%s"' % new)
        text = text.replace("url(#%s)" % ident, "url(#%s)" % new)
        text = text.replace('href="#%s"' % ident, 'href="#%s"' % new)
    return text


def plan_sheets(sizes):
    """Places pictures on sheets: returns [(sheet width, height,
    [(key, x, y)])]. Rows of pictures, tallest first."""
    sheets = []
    small = []
    for key, (w, h) in sorted(sizes.items(), key=lambda kv: (-kv[1][1], -kv[1][0], kv[0])):
        if w * h >= LARGE_PICTURE or w > SHEET_SIZE or h > SHEET_SIZE:
            sheets.append((w, h, [(key, 0, 0)]))
        else:
            small.append((key, w, h))
    placed = []
    x = y = row = width = 0
    for key, w, h in small:
        if x + w > SHEET_SIZE:
            x, y, row = 0, y + row + SHEET_GAP, 0
        if y + h > SHEET_SIZE:
            sheets.append((width, y - SHEET_GAP, placed))
            placed, x, y, row, width = [], 0, 0, 0, 0
        placed.append((key, x, y))
        width = max(width, x + w)
        row = max(row, h)
        x += w + SHEET_GAP
    if placed:
        sheets.append((width, y + row, placed))
    return sheets


def draw_sheet(job):
    """Draws one sheet (in a worker process) and cuts it up; returns
    {key: RGBA of that picture, top row first}."""
    rsvg, cache_dir, width, height, placed, text = job
    digest = hashlib.sha1(text.encode("utf-8")).hexdigest()[:20]
    png = os.path.join(cache_dir, "sheet-%s.png" % digest)
    if not os.path.exists(png):
        svg = png[:-4] + ".%d.svg" % os.getpid()
        tmp = png + ".%d.tmp" % os.getpid()
        with open(svg, "w", encoding="utf-8") as f:
            f.write(text)
        try:
            rasterise(rsvg, svg, tmp)
            os.replace(tmp, png)
        finally:
            if os.path.exists(svg):
                os.remove(svg)
    with open(png, "rb") as f:
        sheet_w, sheet_h, rgba = decode_png(f.read(), png)
    if (sheet_w, sheet_h) != (width, height):
        raise IconError("%s: drawn as %d x %d, expected %d x %d" % (png, sheet_w, sheet_h, width, height))
    pictures = {}
    for key, x, y in placed:
        w, h = key[1], key[2]
        rows = [rgba[4 * ((y + r) * sheet_w + x):4 * ((y + r) * sheet_w + x + w)] for r in range(h)]
        pictures[key] = b"".join(rows)
    return pictures


def load_pictures(icons, svg_dir, cache_dir, rsvg, jobs):
    """Rasterises every distinct picture once; returns {(src, w, h): RGBA,
    top row first}. Drawn sheets are kept in cache_dir by the hash of their
    text, so that a rebuild after one edit draws one sheet."""
    wanted = {}
    for icon in icons:
        svg = os.path.join(svg_dir, icon.src + ".svg")
        if not os.path.isfile(svg):
            raise IconError("%s: icon %s has no picture: %s is missing" % (icon.where, icon.name, svg))
        size = svg_size(svg)
        if size != (icon.width, icon.height):
            raise IconError("%s: %s is %d x %d, the list gives %s %d x %d"
                            % (icon.where, svg, size[0], size[1], icon.name, icon.width, icon.height))
        wanted[(icon.src, icon.width, icon.height)] = svg
    os.makedirs(cache_dir, exist_ok=True)
    jobs_list = []
    for k, (width, height, placed) in enumerate(plan_sheets(dict((key, key[1:]) for key in wanted))):
        parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">\n' % (width, height)]
        for n, (key, x, y) in enumerate(placed):
            text = picture_text(wanted[key], "p%d_" % n)
            parts.append(SVG_ROOT_OPEN.sub('<svg x="%d" y="%d"' % (x, y), text, count=1))
        parts.append("</svg>\n")
        jobs_list.append((rsvg, cache_dir, width, height, placed, "".join(parts)))
    pictures = {}
    if jobs <= 1 or len(jobs_list) == 1:
        for job in jobs_list:
            pictures.update(draw_sheet(job))
    else:
        with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
            for result in pool.map(draw_sheet, jobs_list):
                pictures.update(result)
    return pictures


def encode_all(icons, pictures, palette):
    """Encodes every icon; identical data is stored once."""
    blobs = {}
    records = {}
    for icon in icons:
        rgba = pictures[(icon.src, icon.width, icon.height)]
        record = {}
        if icon.format == 5:
            data = encode_rgba(icon.width, icon.height, rgba)
            record["shown"] = rgba
        else:
            data, mask, shown = encode_indexed(icon, rgba, palette)
            record["shown"] = bytes(0xFF if k is None else k for k in shown)
            if icon.format == 4:
                record["transparent"] = mask[0]
            elif mask is not None:
                key = hashlib.sha1(b"mask" + mask).hexdigest()
                blobs.setdefault(key, mask)
                record["mask"] = key
        key = hashlib.sha1(b"data%d" % icon.format + data).hexdigest()
        blobs.setdefault(key, data)
        record["data"] = key
        records[icon.name] = record
    return blobs, records


def split_chunks(icons, records, blobs, count):
    """Spreads the icons over count source files of about equal data size,
    each icon's data in the file of the first icon that uses it."""
    owner = {}
    load = [0] * count
    sized = []
    for icon in icons:
        for key in (records[icon.name]["data"], records[icon.name].get("mask")):
            if key is not None and key not in owner:
                owner[key] = None
                sized.append((len(blobs[key]), icon.name, key))
    # Largest first onto the lightest file; ties keep the list order. Icons
    # that share data share its file.
    for size, name, key in sorted(sized, key=lambda t: -t[0]):
        k = load.index(min(load))
        owner[key] = k
        load[k] += size
    chunks = [[] for _ in range(count)]
    for icon in icons:
        chunks[owner[records[icon.name]["data"]]].append((icon, records[icon.name]))
    # A mask shared by icons in two files is written in both; masks are small.
    return chunks


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--list", required=True, help="the icon list (data/icons/icons.txt)")
    parser.add_argument("--palette", required=True, help="the icon palette (data/icons/palette.txt)")
    parser.add_argument("--svg-dir", required=True, help="folder of the SVG pictures")
    parser.add_argument("--out-dir", required=True, help="folder for the generated files")
    parser.add_argument("--chunks", type=int, default=4, help="number of data source files")
    parser.add_argument("--rsvg", default="rsvg-convert", help="the rsvg-convert program")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--reference", nargs="*", default=[], help="icons whose pixels the tests compare")
    args = parser.parse_args(argv)
    try:
        if shutil.which(args.rsvg) is None:
            raise IconError("%s not found: install librsvg2-bin (tools/deps/icons.txt)" % args.rsvg)
        icons, tables = parse_list(args.list)
        palette = parse_palette(args.palette)
        by_name = dict((icon.name, icon) for icon in icons)
        for name in args.reference:
            if name not in by_name:
                raise IconError("reference icon %s is not listed" % name)
        pictures = load_pictures(icons, args.svg_dir, os.path.join(args.out_dir, "png"), args.rsvg, args.jobs)
        blobs, records = encode_all(icons, pictures, palette)
        chunks = split_chunks(icons, records, blobs, args.chunks)
        blob_names = {}
        for key in blobs:
            blob_names[key] = "s_au8Icon_%s" % key[:12]
        counts = {3: 0, 4: 0, 5: 0}
        for icon in icons:
            counts[icon.format] += 1
        write_if_changed(os.path.join(args.out_dir, "include", "g_icons.h"), header_text(icons, tables, counts))
        for k, chunk in enumerate(chunks):
            write_if_changed(os.path.join(args.out_dir, "icons_data_%d.cpp" % k),
                             data_text(chunk, blobs, blob_names, tables, k == 0))
        write_if_changed(os.path.join(args.out_dir, "test", "g_icons_index.h"), index_text(icons, tables, palette))
        references = [(by_name[n], records[n]["shown"]) for n in args.reference]
        write_if_changed(os.path.join(args.out_dir, "test", "g_icons_reference.h"), reference_text(references))
    except IconError as e:
        sys.stderr.write("gen_icons: error: %s\n" % e)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
