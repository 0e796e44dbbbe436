"""What the whole-unit tests share: the running unit's control channel
through tools/unitctl, and its screen shots (8-bit RGB PNG files) decoded
into rows of pixels, three bytes each."""
import contextlib
import io
import struct
import time
import zlib


def decode_png(path):
    """Width, height and the rows of an 8-bit RGB PNG file."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, idat, size = 8, b"", None
    while at + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype != 2:
                raise ValueError(f"{path}: not 8-bit RGB")
            size = (w, h)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        at += 12 + n
    if size is None:
        raise ValueError(f"{path}: no header")
    w, h = size
    raw, stride, rows, prev = zlib.decompress(idat), w * 3, [], bytearray(w * 3)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in (range(stride) if f != 0 else ()):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], (prev[i - 3] if i >= 3 else 0)
            if f == 1:
                pred = a
            elif f == 2:
                pred = b
            elif f == 3:
                pred = (a + b) // 2
            else:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
            line[i] = (line[i] + pred) & 0xFF
        rows.append(line)
        prev = line
    return w, h, rows


class Unit:
    """The unit whose host root is root, driven as tools/unitctl drives it."""

    def __init__(self, tool, root):
        self._unitctl = {"__name__": "unitctl"}
        exec(compile(open(tool).read(), tool, "exec"), self._unitctl)
        self.root = root

    def run(self, *args):
        """The exit status and the printed answer of one unitctl command."""
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = self._unitctl["run"]([str(a) for a in args], self.root)
        return code, out.getvalue()

    def value(self, key):
        """A key's value in the unit's database, None while it is missing or stale."""
        code, text = self.run("get", key)
        words = text.split()
        if code != 0 or len(words) < 3 or words[-1] != "valid":
            return None
        return float(words[0])

    def key(self, name, ms=100, settle=0.4):
        """Presses a key for ms milliseconds, then lets the unit take it."""
        assert self.run("key", name, str(ms))[0] == 0, name
        time.sleep(settle)


def until(what, limit, check, pause=0.5):
    """check()'s first true answer within limit seconds; fails naming what."""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        got = check()
        if got:
            return got
        time.sleep(pause)
    raise SystemExit("timed out after %d s waiting for %s" % (limit, what))
