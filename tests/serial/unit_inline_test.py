#!/usr/bin/env python3
"""The production test of the whole unit, driven by a factory station on port
2's terminal: the '?' connection, the command lines, the hardware tests with
the unit's stand-ins (keys, analog inputs, the simulated sonar, the I2C bus,
a Bluetooth peer served here) and the test screen.

The reviewed pictures are png/inline_*.png (tolerance:
tests/runtime/core/png_compare.py); regenerate them with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_inline_test
and look at them before committing them.

Usage: unit_inline_test.py <corvel executable> <source dir>
"""
import os
import re
import socket
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import unit_peer  # noqa: E402
from unit_drive import decode_png, within  # noqa: E402
from unit_peer import Unit, check  # noqa: E402

CORVEL, SRC = sys.argv[1], sys.argv[2]
unit_peer.configure(CORVEL, SRC)
PROCESSING = b"Command received--processing\r\n"
PNG_DIR = os.path.join(SRC, "tests", "serial", "png")


def command(u, line, seconds=60.0):
    """The answer line of a command (after its 'processing' line)."""
    got = u.ask(line, PROCESSING, seconds)
    if PROCESSING not in got:
        return None
    rest = got.split(PROCESSING, 1)[1]
    if b"\r\n" not in rest:
        rest += u.read(b"\r\n", seconds)
    return rest.split(b"\r\n", 1)[0]


def shot(u, name):
    path = u.path(name + ".png")
    reply = u.cmd("shot").split()
    with open(path, "wb") as f:
        f.write(u.ctl.data(int(reply[2])))
    return path


def same_as_reviewed(u, name, limit=30):
    """The screen against its reviewed picture. The state that calls for it
    may be read before the display task has drawn it, so the screen is shot
    again until it matches; limit bounds the failure, it is no pause."""
    result = None

    def matches():
        nonlocal result
        result = subprocess.run([sys.executable, os.path.join(SRC, "tests", "runtime", "core", "png_compare.py"),
                                 shot(u, name), os.path.join(PNG_DIR, "inline_%s.png" % name)],
                                capture_output=True, text=True)
        return result.returncode == 0
    if not within(limit, matches, 0.2):
        print(result.stdout + result.stderr, end="")
    check(result.returncode == 0, "the %s screen as reviewed" % name)


def centre_of(path):
    """The colour at the centre of a shot."""
    _, h, rows = decode_png(path)
    row = rows[h // 2]
    return tuple(row[400 * 3:400 * 3 + 3])


def centre(u):
    return centre_of(shot(u, "centre"))


def sonar_frames(u):
    reply = u.cmd("sonar")
    m = re.search(r"frames (\d+)", reply)
    return int(m.group(1)) if m else -1


def connection(u):
    u.start_normal()
    got = u.connect(b"\r?\r", b"Unit Ready for Test--")
    got += u.read(b"seconds\r\n", 90)
    lines = got[got.index(b"#ACK"):].split(b"\r\n")
    if lines[:5] != [b"#ACK", b"Waiting for Coprocessor", b"Coprocessor Ready", b"Shutting down Tasks",
                     b"All Conflicting tasks shut down"]:
        # Something else on the line: no command after it can be trusted.
        u.fatal("the '?' connection lines: %r" % lines)
    check(re.match(rb"Unit Ready for Test--\d+\.\d{6} seconds$", lines[5]) is not None, "ready line: %r" % lines[5])
    check(u.get("CCST") == 9 and u.get("CVEW") == 348, "the test state and layer")
    before = sonar_frames(u)
    time.sleep(1.5)
    check(sonar_frames(u) == before, "the sonar is stopped in test mode")
    check(u.ask(b"\r?\r", seconds=1.0) == b"", "a second '?' changes nothing")
    same_as_reviewed(u, "waiting")


def commands(u):
    check(command(u, b"#rSMDL\r") == b"573", "r of the model")
    check(command(u, b"#rQQQQ\r") == b"#NAK", "r of a missing key")
    check(u.ask(b"#Z\r", seconds=1.0) == b"", "#Z is not answered")
    check(command(u, b"#dStation 7 ready\r") == b"Station 7 ready", "d echoes its text")
    check(command(u, b"#d\r") == b"", "d without text")
    for line in (b"#v\r", b"#v,app\r"):
        check(command(u, line) == b"app version 2.110", "%r answers the version" % line)
    check(command(u, b"#v,xyz\r") == b",xyz", "v with another word echoes it")
    check(command(u, b"#wS150=5\r") == b"#ACK" and command(u, b"#rS150\r") == b"5", "w writes a key")
    check(command(u, b"#wS150,-7\r") == b"#ACK" and command(u, b"#rS150\r") == b"-7", "w with a negative number")
    check(command(u, b"#wTTST=3\r") == b"#NAK", "w refuses a task mailbox key")
    # The identity in its range only, read whole; no state keys, no keys of no setting.
    for line in (b"#wSENB=-1\r", b"#wSENB=99999999999\r", b"#wSENB=abc\r", b"#wSENB=12junk\r",
                 b"#wCCST=3\r", b"#wSZZA=1\r"):
        check(command(u, line) == b"#NAK", "%r is refused" % line)
    check(command(u, b"#rSENB\r") == b"789" and command(u, b"#rSZZA\r") == b"#NAK", "the refused keys are unchanged")
    check(command(u, b"#ltrue\r") == b"Error in system command!", "l on a unit not provisioned for the factory")
    flag = u.path("/etc/corvel/factory_unit")
    os.makedirs(os.path.dirname(flag), exist_ok=True)
    open(flag, "w").close()
    check(command(u, b"#ltrue\r") == b"Command Completed Successfully!", "l on a factory unit")
    check(command(u, b"#ltrue; false\r") == b"Error in system command!", "l runs no shell")
    os.remove(flag)
    check(command(u, b"#g\r") == b"GPS Reset" and command(u, b"#p\r") == b"No GPU", "g and p")
    check(command(u, b"#iabc\r") == b"abc" and command(u, b"#f12\r") == b"12", "i and f echo")
    check(command(u, b"#t4\r") == b"4" and command(u, b"#t5,1\r") == b"5", "a test this unit has not, and 5")
    command(u, b"#S\r")


def keypad(u):
    u.write(b"#t1,60000\r")
    out = u.read(PROCESSING + b"\r\n")
    for key in ("view", "menu", "exit", "power", "north", "south", "east", "west"):
        for verb in ("press", "release"):
            u.cmd("%s %s" % (verb, key))
            out += u.read(b"Released" if verb == "release" else b"Pressed", 90)
    out += u.read(b"Pass\r\n", 90)
    check(b"Pass\r\n" in out, "the keypad test passes after its 16 steps")
    # The screen sends its prompt at each draw (draws of quick key events
    # may fold into one, so not every prompt need appear).
    check(re.search(rb"\r\n(Press|Release) [A-Za-z ]+ Key\r\n", out) is not None,
          "the screen sends the prompt: %r" % out[:300])


def page_shown(u):
    """The page on display and the page flips so far, from one answer."""
    m = re.search(r"page (\d+) pans (\d+)", u.cmd("fb"))
    return (int(m.group(1)), int(m.group(2))) if m else None


# The unit's frame buffer: four pages of 480 rows of 1600 bytes (800 RGB565
# pixels), one block of memory.
FB_LINE, FB_ROWS, FB_PAGES = 1600, 480, 4


class PanelReader:
    """Reads a pixel of a page as the panel reads it: from the unit's frame
    buffer memory, through /proc (the unit is this test's child), without a
    picture made by the unit. The frame buffer is the one anonymous block of
    its size; where there is none, or it cannot be read (a unit run under an
    emulator, a system that forbids it), ok is False."""

    def __init__(self, pid):
        self.mem, self.base = None, None
        size = FB_LINE * FB_ROWS * FB_PAGES
        try:
            with open("/proc/%d/maps" % pid) as maps:
                blocks = [int(f[0].split("-")[0], 16) for f in (line.split() for line in maps)
                          if len(f) == 5 and f[1].startswith("rw") and f[4] == "0"
                          and int(f[0].split("-")[1], 16) - int(f[0].split("-")[0], 16) == size]
            if len(blocks) == 1:
                self.mem = open("/proc/%d/mem" % pid, "rb", buffering=0)
                self.base = blocks[0]
                self.pixel(0, 0, 0)
        except (OSError, ValueError):
            self.close()

    @property
    def ok(self):
        return self.mem is not None

    def pixel(self, page, x, y):
        """The colour at x, y of the page, as a shot's 8-bit RGB."""
        self.mem.seek(self.base + (page * FB_ROWS + y) * FB_LINE + 2 * x)
        v = struct.unpack("<H", self.mem.read(2))[0]
        r, g, b = v >> 11, (v >> 5) & 0x3F, v & 0x1F
        return (r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)

    def close(self):
        if self.mem is not None:
            self.mem.close()
        self.mem = None


# The display test's colours in the order it shows them, round and round.
COLOUR_CYCLE = [(0, 255, 0), (255, 0, 0), (0, 0, 0), (0, 0, 255)]
CYCLE_STEPS = set(zip(COLOUR_CYCLE, COLOUR_CYCLE[1:] + COLOUR_CYCLE[:1]))


def colour_steps(u, limit=300):
    """Watches the display test's colours: the colours shown and each step
    the screen made between two page flips at most two apart, until two
    steps of the cycle were seen (any two fix the order of its four colours)
    and every colour. A look at the page on display while the flip count
    stood still shows that flip's colour. The page is read from the frame
    buffer as the panel reads it: a shot, which the unit makes and encodes,
    takes longer on a loaded machine than a colour stays, so shots catch
    neighbouring flips only on a quiet one (they stand in where the memory
    cannot be read). The unit redraws a colour once right after some turns,
    so flips two apart make steps too. A step that skips colours proves
    nothing (the display task may fold two turns into one draw when it runs
    late), so it is not counted; limit bounds the failure. The watch starts
    at the first green: what the screen showed before is no step."""
    by_flip, steps, first = {}, set(), []
    panel = PanelReader(u.proc.pid)

    def look():
        """The flip shown and its colour, or None when it flipped meanwhile.
        Only the read lies between the two counts (a shot is decoded after
        them, or a loaded machine's slow decoding would let colours turn)."""
        before = page_shown(u)
        if before is None:
            return None
        if panel.ok:
            colour = panel.pixel(before[0], 400, FB_ROWS // 2)
        else:
            path = shot(u, "centre")
        if page_shown(u) != before:
            return None
        return before[1], colour if panel.ok else centre_of(path)

    def watch():
        got = look()
        if got is None:
            return False
        flip, colour = got
        if not first and colour == COLOUR_CYCLE[0]:
            first.append(flip)
        if not first or flip < first[0]:
            return False
        by_flip[flip] = colour
        for a, b in ((flip - 2, flip), (flip - 1, flip), (flip, flip + 1), (flip, flip + 2)):
            if a in by_flip and b in by_flip and by_flip[a] != by_flip[b]:
                steps.add((by_flip[a], by_flip[b]))
        return len(steps & CYCLE_STEPS) >= 2 and set(COLOUR_CYCLE) <= set(by_flip.values())
    within(limit, watch, 0.01 if panel.ok else 0)
    print("colour watch: %s, %d flips seen" % ("frame buffer" if panel.ok else "shots", len(by_flip)))
    panel.close()
    return set(by_flip.values()), steps


def display(u):
    check(command(u, b"#t2,0\r") == b"", "display test mode 0")
    colours, steps = colour_steps(u)
    check(len(steps & CYCLE_STEPS) >= 2 and set(COLOUR_CYCLE) <= colours,
          "green, red, black, blue round and round: colours %r, steps %r" % (sorted(colours), sorted(steps)))
    check(command(u, b"#t2,2,255,255,255\r") == b"", "display test mode 2")
    check(within(120, lambda: centre(u) == (255, 255, 255), 0.1), "mode 2 white")
    u.cmd("key menu 100")
    check(b"Pass\r\n" in u.read(b"Pass\r\n", 90), "menu passes the display test")


def sensors(u):
    """The readings come from the battery, temperature and speed tasks; a
    unit without one of them answers as for a missing reading."""
    u.cmd("adc 0 2000")
    # In the test state the input is read when the test asks for it (below).
    before = u.get("IVLT")
    got = command(u, b"#t12,14,10,0\r")
    after = u.get("IVLT")
    # The reading may move on while the test runs: either side's whole volts.
    want = {b"Battery Test Pass , %d" % round(v) for v in (before, after) if v is not None} or {
        b"Battery Test Fail , 0"}
    check(got in want, "battery: %r (IVLT %s, then %s)" % (got, before, after))
    got = command(u, b"#t12,11,10,0\r")
    check(got.startswith(b"Battery Test Fail , "), "battery outside its limits: %r" % got)
    temperature = u.get("ITMT") is not None
    got = command(u, b"#t9,200,-100,0\r")
    check(got.startswith(b"Transducer Water Test Pass , ") if temperature else got == b"#NAK",
          "transducer temperature: %r" % got)
    got = command(u, b"#t10,-100,-200,0\r")
    check(got.startswith(b"Speed Water Test Fail , ") or got == b"#NAK", "speed-port temperature: %r" % got)
    check(command(u, b"#t8,10,2,0\r") == b"Paddle Wheel Test --No speed detected", "no paddle wheel")
    u.cmd("paddle 55")
    # The speed task finds the paddle wheel after two polls.
    end = time.monotonic() + 120
    while time.monotonic() < end and not u.get("ISTW"):
        time.sleep(0.2)
    speed = bool(u.get("ISTW"))
    got = command(u, b"#t8,1000,0,200\r")
    check(got.startswith(b"Paddle Wheel Test Pass , ") if speed else got == b"Paddle Wheel Test --No speed detected",
          "a turning paddle wheel: %r" % got)


def sonar(u):
    # The test finds the first strong echo: the scene's fish stay away so that
    # it is the bottom's.
    u.cmd("fish off")
    u.cmd("depth 10")
    got = command(u, b"#t7,0,200,0,0,1,255,0,100,255,2000,3,500,40\r")
    check(got == b"", "the sonar test answers at once")
    line = u.read(b"\r\n", 90)
    m = re.match(rb"Sonar Test Pass,(\d+),(\d+),(\d+)\r\n", line)
    check(m is not None, "sonar test result: %r" % line)
    if m:
        # 10 m down and back at about 1500 m/s, in 416-us units.
        check(25 <= int(m.group(2)) <= 45, "the depth in 416-us units: %s" % m.group(2))
    command(u, b"#S\r")
    before = sonar_frames(u)
    check(command(u, b"#t7,0,200,0,0,1,255,0,100,255,0\r") == b"", "sonar test with time-out 0")
    check(within(120, lambda: sonar_frames(u) > before, 0.1), "time-out 0 pings")
    check(u.quiet(1.5) == b"", "time-out 0 sends no result line")
    check(sonar_frames(u) == before + 1, "time-out 0 pings once")
    window = command(u, b"#t21,0,200,0,0,10,100\r")
    check(window.count(b", ") == 18 and b">> " in window, "the tuning window: %r" % window)
    check(command(u, b"#t21,0,200,0,0,0,100\r").startswith(b">> "), "a window at depth 0 starts at sample 0")
    check(command(u, b"#t21,0,200,0,0,300,100\r") == b"", "a window past the samples is empty")
    check(command(u, b"#t21,0,200,0,0,10,0\r").isdigit(), "the peak value")
    check(command(u, b"#t21,9,200,0,0,10,100\r") == b"FAIL", "a tuning row outside the tables")
    check(command(u, b"#t7,9,200\r") == b"FAIL", "a sonar row outside the tables")
    check(u.proc.poll() is None, "the unit runs on")


def serve_peer(server, stop):
    """Echoes what a Bluetooth client sends on the listening socket server."""
    while not stop.is_set():
        try:
            conn, _ = server.accept()
        except socket.timeout:
            continue
        data = conn.recv(64)
        conn.sendall(data)
        conn.close()
    server.close()


def links(u):
    check(command(u, b"#t46\r") == b"MFI Chip--PASS", "MFI with the chip")
    os.remove(u.path("/dev/i2c-1"))
    check(command(u, b"#t46\r") == b"MFI Chip--FAIL--cant open i2c bus", "MFI without the bus")
    address = "AA:BB:CC:DD:EE:0F"
    folder = u.path("/tmp/corvel_bt")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, address + ".rssi"), "w") as f:
        f.write("3 0 -42\n")
    stop = threading.Event()
    # The peer listens before the test asks for it.
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(os.path.join(folder, address))
    server.listen(1)
    server.settimeout(0.2)
    peer = threading.Thread(target=serve_peer, args=(server, stop))
    peer.start()
    check(command(u, b"#t47," + address.encode() + b"\r") == b"Bluetooth Test--Pass--RSSI value: -42",
          "Bluetooth against the peer")
    stop.set()
    peer.join()
    check(command(u, b"#t47,AA:BB:CC:DD:EE:11\r") == b"Bluetooth Test--Fail--RSSI value: 9999", "no peer")
    check(command(u, b"#t47,../../x\r") == b"Bluetooth Test--Fail--RSSI value: 9999", "a bad address")
    u.write(b"#t18\r")
    got = u.read(b"%TEST PASSED\n", 90)
    u.write(b"%TEST PASSED\n")
    got += u.read(b"\r\n", 90)
    check(b"External NMEA Test Pass %TEST PASSED\n\r\n" in got, "the NMEA loop-back: %r" % got)
    got = command(u, b"#t18\r", 60)
    check(got.endswith(b"External NMEA Test Fail"), "no loop-back: %r" % got)


def finish(u):
    check(command(u, b"#t31\r") == b"#ACK", "31 answers #ACK")
    check(u.get("STTP") is not None and u.get("STTP") & 0x40000000, "31 sets bit 30 of STTP")
    check(command(u, b"#t32\r") == b"#NAK", "32 answers #NAK")
    sonar_dat = u.path("/usr/corvel/sonar.dat")
    data = open(sonar_dat, "rb").read() if os.path.exists(sonar_dat) else b""
    check(len(data) == 508, "sonar.dat holds the block (%d bytes)" % len(data))
    if len(data) == 508:
        beams = data[27]
        frequency = struct.unpack_from("<h", data, 40)[0]
        check(beams >= 1 and frequency == 200, "the stored parameters: %d beams, row 0 at %d" % (beams, frequency))
    u.write(b"#x\r")
    check(b"#ACK\r\n" in u.read(b"#ACK\r\n", 90), "x answers #ACK")
    check(u.wait_exit(30) is not None, "x ends the process")


def main():
    u = Unit("inline")
    if len(sys.argv) > 3:  # one part, for a closer look
        connection(u)
        globals()[sys.argv[3]](u)
        u.stop()
        return
    connection(u)
    commands(u)
    keypad(u)
    display(u)
    sensors(u)
    sonar(u)
    links(u)
    finish(u)
    u.stop()
    unit_peer.report()


main()
