"""The icon converter (tools/icons/gen_icons.py) on small fixtures: the nibble
run-length coder against the worked examples of the format, the PNG reader
on every filter and colour type, the encodings, the list's checks, and a whole
run over a two-icon set."""

import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "icons"))

import gen_icons as g  # noqa: E402

RSVG = os.environ.get("CORVEL_RSVG_CONVERT") or "rsvg-convert"
HAVE_RSVG = shutil.which(RSVG) is not None
PALETTE = [0x0000, 0x4208, 0x8410, 0xA510, 0xFFFF, 0xF800, 0xE400, 0xE600,
           0xE708, 0x0300, 0x07E0, 0x0008, 0x2210, 0x0318, 0x6418, 0x8618]


def nibbles_of(data):
    out = []
    for b in data:
        out += [b >> 4, b & 15]
    return out


class NibbleRunLength(unittest.TestCase):
    def test_worked_coding_examples(self):
        cases = [
            # 16 zero nibbles: marker 1 (0 is the most frequent, 1 the
            # smallest unused), then 1, 8, F, 0: three bytes.
            ("eight zero bytes", nibbles_of(bytes(8)), bytes([0x11, 0x8F, 0x00])),
            # 200 nibbles of 15: marker 0, a run of 128 (0 F F F) and one of
            # 72 (0 C 7 F): five bytes.
            ("100 bytes of 0xFF", nibbles_of(b"\xff" * 100), bytes([0x00, 0xFF, 0xF0, 0xC7, 0xF0])),
        ]
        for what, nibbles, stream in cases:
            with self.subTest(what):
                self.assertEqual(g.nibble_rle(nibbles), stream)
                self.assertEqual(g.nibble_rle(nibbles, stop_without_saving=True), stream)

    def test_no_saving_is_refused_only_when_asked(self):
        nibbles = nibbles_of(bytes.fromhex("0123456789ABCDEF"))
        self.assertIsNone(g.nibble_rle(nibbles, stop_without_saving=True))
        # The converter still stores such data: the decoder reads it back.
        self.assertEqual(g.nibble_rle_decode(g.nibble_rle(nibbles), len(nibbles)), nibbles)

    def test_worked_decoding_examples(self):
        cases = [
            ("literals and a run", bytes([0xF1, 0x2F, 0x45]), 7, [1, 2, 5, 5, 5, 5, 5]),
            ("extended count 19", bytes([0xFF, 0x93, 0x70]), 20, [7] * 20),
            ("the marker itself twice", bytes([0xFF, 0x10]), 2, [15, 15]),
        ]
        for what, stream, count, nibbles in cases:
            with self.subTest(what):
                self.assertEqual(g.nibble_rle_decode(stream, count), nibbles)

    def test_round_trip_of_runs_around_every_limit(self):
        rnd = random.Random(5)
        cases = []
        for length in (1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 127, 128, 129, 256, 300):
            for value in (0, 7, 15):
                cases.append([value] * length)
        for _ in range(200):
            seq = []
            while len(seq) < 400:
                seq += [rnd.randrange(16)] * rnd.choice((1, 1, 2, 3, 4, 9, 130))
            cases.append(seq)
        # Runs of the marker value itself (every value appears but one).
        cases.append([v for v in range(15) for _ in range(5)] + [14] * 3)
        for seq in cases:
            self.assertEqual(g.nibble_rle_decode(g.nibble_rle(seq), len(seq)), seq)

    def test_decoding_a_truncated_stream_is_an_error(self):
        with self.assertRaises(g.IconError):
            g.nibble_rle_decode(bytes([0xF1]), 5)


def png_bytes(width, height, colour, rows, filters, plte=b"", trns=b""):
    """A PNG of 8-bit rows (unfiltered bytes per row), each row written with
    the given filter type."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    stride = width * channels
    raw = bytearray()
    previous = bytes(stride)
    for row, kind in zip(rows, filters):
        out = bytearray()
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            # Filter types beyond 4 do not exist; such rows are written unfiltered.
            predictor = [0, left, up, (left + up) >> 1, g._paeth(left, up, corner)][kind] if kind <= 4 else 0
            out.append((row[i] - predictor) & 0xFF)
        raw += bytes((kind,)) + out
        previous = row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour, 0, 0, 0))
    if plte:
        data += chunk(b"PLTE", plte)
    if trns:
        data += chunk(b"tRNS", trns)
    return data + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b"")


class PngReader(unittest.TestCase):
    def test_every_filter_and_colour_type(self):
        rnd = random.Random(7)
        width, height = 7, 5
        for colour, channels in ((0, 1), (2, 3), (4, 2), (6, 4)):
            rows = [bytes(rnd.randrange(256) for _ in range(width * channels)) for _ in range(height)]
            expected = bytearray()
            for row in rows:
                for x in range(width):
                    p = row[x * channels:(x + 1) * channels]
                    if colour == 0:
                        expected += bytes((p[0], p[0], p[0], 255))
                    elif colour == 2:
                        expected += p + b"\xff"
                    elif colour == 4:
                        expected += bytes((p[0], p[0], p[0], p[1]))
                    else:
                        expected += p
            with self.subTest(colour=colour):
                data = png_bytes(width, height, colour, rows, [0, 1, 2, 3, 4])
                self.assertEqual(g.decode_png(data), (width, height, bytes(expected)))

    def test_palette_with_transparency(self):
        plte = bytes([10, 20, 30, 40, 50, 60])
        data = png_bytes(2, 1, 3, [bytes([1, 0])], [0], plte=plte, trns=bytes([0]))
        self.assertEqual(g.decode_png(data), (2, 1, bytes([40, 50, 60, 255, 10, 20, 30, 0])))

    def test_unreadable_files_are_errors(self):
        good = png_bytes(1, 1, 6, [bytes(4)], [0])
        cases = [
            ("not a PNG", b"GIF89a" + good[6:]),
            ("16-bit", good.replace(struct.pack(">IIBB", 1, 1, 8, 6), struct.pack(">IIBB", 1, 1, 16, 6))),
            ("short data", png_bytes(3, 3, 6, [bytes(12)], [0])),
            ("unknown filter", png_bytes(1, 1, 6, [bytes(4)], [7])),
        ]
        for what, data in cases:
            with self.subTest(what), self.assertRaises(g.IconError):
                g.decode_png(data)


class Encodings(unittest.TestCase):
    def test_rgba_is_stored_bottom_row_first_without_run_words(self):
        top = bytes([1, 2, 3, 255, 0x5A, 9, 9, 0])  # the second pixel would read as a run word
        bottom = bytes([4, 5, 6, 128, 7, 8, 9, 255])
        stream = g.encode_rgba(2, 2, top + bottom)
        self.assertEqual(stream, bottom + bytes([1, 2, 3, 255, 0, 0, 0, 0]))

    def test_palette_colours_map_to_their_index(self):
        rgba = bytearray()
        for c in PALETTE:
            rgba += bytes(g.rgb565_to_888(c)) + b"\xff"
        rgba += b"\x10\x20\x30\x7f"  # below half alpha: transparent
        indexes = g.quantise(17, 1, bytes(rgba), PALETTE, "fixture")
        self.assertEqual(indexes, list(range(16)) + [None])

    def test_colour_far_from_the_palette_is_an_error(self):
        with self.assertRaisesRegex(g.IconError, r"#8040c0 at \(0, 0\)"):
            g.quantise(1, 1, bytes([0x80, 0x40, 0xC0, 255]), PALETTE, "fixture")

    def icon(self, fmt, width, height):
        return g.Icon("fixture", width, height, fmt, "fixture", "list:1")

    def pixels(self, indexes):
        out = bytearray()
        for k in indexes:
            out += b"\0\0\0\0" if k is None else bytes(g.rgb565_to_888(PALETTE[k])) + b"\xff"
        return bytes(out)

    def test_transparent_index_is_one_the_icon_does_not_use(self):
        indexes = [None, 15, 3, 3, None, 14]
        stream, mask, shown = g.encode_indexed(self.icon(4, 3, 2), self.pixels(indexes), PALETTE)
        self.assertEqual(mask, bytes([13]))
        self.assertEqual(shown, indexes)
        self.assertEqual(g.nibble_rle_decode(stream, 6), [13, 15, 3, 3, 13, 14])

    def test_all_sixteen_colours_leave_no_transparent_index(self):
        indexes = list(range(16)) + [None]
        with self.assertRaisesRegex(g.IconError, "uses all 16 colours"):
            g.encode_indexed(self.icon(4, 17, 1), self.pixels(indexes), PALETTE)

    def test_mask_stream_marks_the_transparent_pixels(self):
        indexes = [None, 2, 2, None, 5, None]
        stream, mask, shown = g.encode_indexed(self.icon(3, 6, 1), self.pixels(indexes), PALETTE)
        self.assertEqual(g.nibble_rle_decode(mask, 6), [15, 0, 0, 15, 0, 15])
        decoded = g.nibble_rle_decode(stream, 6)
        self.assertEqual([d for d, k in zip(decoded, indexes) if k is not None], [2, 2, 5])

    def test_opaque_icon_has_no_mask(self):
        stream, mask, shown = g.encode_indexed(self.icon(3, 2, 1), self.pixels([4, 4]), PALETTE)
        self.assertIsNone(mask)
        self.assertEqual(g.nibble_rle_decode(stream, 2), [4, 4])

    def test_c_string_reads_back_every_byte(self):
        data = bytes(range(256)) + b"\0" + b"1" + b"\0\0" + b"7" + b"?" + b'"' + b"\\" + b"\0"
        text = g.c_string(data, per_line=5)
        # Evaluate the literals the way a C++ compiler reads them.
        value = b""
        for line in text.split("\n"):
            body = line.strip()[1:-1]
            i = 0
            while i < len(body):
                if body[i] == "\\":
                    j = i + 1
                    while j < len(body) and j < i + 4 and body[j] in "01234567":
                        j += 1
                    value += bytes((int(body[i + 1:j], 8),))
                    i = j
                else:
                    value += body[i].encode()
                    i += 1
        self.assertEqual(value, data)
        self.assertNotIn("??", text)


class ListChecks(unittest.TestCase):
    def parse(self, text):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "icons.txt")
            with open(path, "w") as f:
                f.write(text)
            return g.parse_list(path)

    def test_good_list(self):
        icons, tables = self.parse("# a comment\nA_icon 4 3 rgba\nB 2 2 rle-t src=A_icon\n"
                                   "table t = A_icon\n    B A_icon\n")
        self.assertEqual([(i.name, i.width, i.height, i.format, i.src) for i in icons],
                         [("A_icon", 4, 3, 5, "A_icon"), ("B", 2, 2, 4, "A_icon")])
        self.assertEqual(tables, {"t": ["A_icon", "B", "A_icon"]})

    def test_faults_name_the_line(self):
        cases = [
            ("unknown format", "A 1 1 png\n", "list.txt:1: unknown format 'png'"),
            ("listed twice", "A 1 1 rgba\nA 2 2 rgba\n", "list.txt:2: icon 'A' listed twice"),
            ("not a name", "1A 1 1 rgba\n", "not a C++ name"),
            ("zero size", "A 0 1 rgba\n", "out of range"),
            ("size not a number", "A x 1 rgba\n", "whole numbers"),
            ("bad source", "A 1 1 rgba from=B\n", "expected src=NAME"),
            ("table names nothing listed", "A 1 1 rgba\ntable t = A B\n", "names 'B', which is not listed"),
            ("empty table", "A 1 1 rgba\ntable t =\n", "is empty"),
            ("stray indented line", "    A\n", "outside a table"),
            ("empty list", "# nothing\n", "no icons listed"),
        ]
        for what, text, message in cases:
            with self.subTest(what):
                with self.assertRaises(g.IconError) as caught:
                    self.parse(text)
                self.assertIn(message.replace("list.txt", "icons.txt"), str(caught.exception))

    def test_palette_must_hold_sixteen_different_colours(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "palette.txt")
            for text, message in (("0000 " * 15, "expected 16"), ("0000 " * 16, "repeats a colour"),
                                  ("zzzz " * 16, "hexadecimal")):
                with open(path, "w") as f:
                    f.write(text)
                with self.subTest(text[:10]), self.assertRaisesRegex(g.IconError, message):
                    g.parse_palette(path)


SVG = '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"%s>%s</svg>\n'


@unittest.skipUnless(HAVE_RSVG, "rsvg-convert is not installed")
class WholeRun(unittest.TestCase):
    """The converter over a small set, as the build runs it."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.svg = os.path.join(self.dir, "svg")
        os.makedirs(self.svg)
        with open(os.path.join(self.dir, "palette.txt"), "w") as f:
            f.write(" ".join("%04X" % c for c in PALETTE))
        self.write_svg("Dot_icon", 4, 3, '<rect x="1" y="0" width="2" height="2" fill="#ff0000"/>')
        self.write_svg("Bar_icon", 5, 2, '<rect width="5" height="1" fill="#ffffff"/>', crisp=True)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write_svg(self, name, w, h, body, crisp=False):
        with open(os.path.join(self.svg, name + ".svg"), "w") as f:
            f.write(SVG % (w, h, ' shape-rendering="crispEdges"' if crisp else "", body))

    def run_converter(self, listing, *extra):
        with open(os.path.join(self.dir, "icons.txt"), "w") as f:
            f.write(listing)
        out = os.path.join(self.dir, "out")
        args = ["--list", os.path.join(self.dir, "icons.txt"), "--palette", os.path.join(self.dir, "palette.txt"),
                "--svg-dir", self.svg, "--out-dir", out, "--chunks", "2", "--rsvg", RSVG, "--jobs", "2"] + list(extra)
        result = subprocess.run([sys.executable, os.path.join(HERE, "..", "..", "..", "tools", "icons",
                                                              "gen_icons.py")] + args,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True)
        return result, out

    def test_writes_header_data_and_tables(self):
        result, out = self.run_converter("Dot_icon 4 3 rgba\nBar_icon 5 2 rle-t\nBar2 5 2 rle src=Bar_icon\n"
                                         "table g_Tab = Bar_icon Dot_icon\n", "--reference", "Bar_icon")
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(out, "include", "g_icons.h")) as f:
            header = f.read()
        for declaration in ("extern const ICON Dot_icon;", "extern const ICON Bar_icon;", "extern const ICON Bar2;",
                            "extern const ICON *const g_Tab[2];"):
            self.assertIn(declaration, header)
        data = ""
        for k in range(2):
            with open(os.path.join(out, "icons_data_%d.cpp" % k)) as f:
                data += f.read()
        self.assertRegex(data, r"const ICON Dot_icon = \{s_au8Icon_\w+, nullptr, 4, 3, ICON_PNG_IMAGE32\};")
        self.assertRegex(data, r"const ICON Bar_icon = \{s_au8Icon_\w+, &s_au8TransparentIndex\[15\], 5, 2, "
                               r"ICON_RLE_TRANSPARENT_COLOR\};")
        self.assertRegex(data, r"const ICON Bar2 = \{s_au8Icon_\w+, s_au8Icon_\w+, 5, 2, ICON_RLE_BUFFERS\};")
        self.assertIn("const ICON *const g_Tab[2] = {", data)
        with open(os.path.join(out, "test", "g_icons_reference.h")) as f:
            self.assertIn('{"Bar_icon", &Bar_icon, g_au8Reference0}', f.read())
        # A second run over unchanged input rewrites nothing.
        before = os.stat(os.path.join(out, "icons_data_0.cpp")).st_mtime_ns
        result, out = self.run_converter("Dot_icon 4 3 rgba\nBar_icon 5 2 rle-t\nBar2 5 2 rle src=Bar_icon\n"
                                         "table g_Tab = Bar_icon Dot_icon\n", "--reference", "Bar_icon")
        self.assertEqual(os.stat(os.path.join(out, "icons_data_0.cpp")).st_mtime_ns, before)

    def test_faults_stop_the_build(self):
        cases = [
            ("missing picture", "Gone_icon 4 3 rgba\n", "icon Gone_icon has no picture"),
            ("wrong size", "Dot_icon 5 3 rgba\n", "Dot_icon.svg is 4 x 3, the list gives Dot_icon 5 x 3"),
            ("colours off the palette", "Dot_icon 4 3 rle\n", "not near any icon palette colour"),
            ("unknown reference", "Dot_icon 4 3 rgba\n", "reference icon Nope_icon is not listed"),
        ]
        self.write_svg("Dot_icon", 4, 3, '<rect width="4" height="3" fill="#8040c0"/>')
        for what, listing, message in cases:
            with self.subTest(what):
                extra = ("--reference", "Nope_icon") if what == "unknown reference" else ()
                result, out = self.run_converter(listing, *extra)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, "include", "g_icons.h")))


if __name__ == "__main__":
    unittest.main()
