"""What the whole-unit tests of the serial links share: a unit run in its own
host root, driven through its control channel, with the outside side of
port 2 on the test's end of the port's terminal."""
import os
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

CORVEL = SRC = None  # set by configure()
failures = []


def configure(corvel, src):
    global CORVEL, SRC, unitctl
    CORVEL, SRC = corvel, src
    unitctl = load_unitctl()


# How many 14-character setting items ("SLNG0x00000001") a PC program's
# '#s' line holds where it writes many: 2 + 17 x 14 characters = 240, a line
# that fits the 256 bytes the unit keeps of a port its task has not read
# yet, so a busy machine that lets the task fall behind loses none of it (a
# longer line's tail was lost there, and its items went unanswered). The
# 511-byte line itself is unit_pclink_test's.
SETTINGS_A_LINE = 17
RATES = {termios.B4800: 4800, termios.B38400: 38400, termios.B115200: 115200}


def load_unitctl():
    import importlib.machinery
    import importlib.util
    loader = importlib.machinery.SourceFileLoader("unitctl", os.path.join(SRC, "tools", "unitctl"))
    spec = importlib.util.spec_from_loader("unitctl", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


unitctl = None


def check(cond, text):
    if not cond:
        failures.append(text)
        print("FAIL:", text)


def report():
    """Ends the test: status 1 after any failed check."""
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed")


class Unit:
    """One run of the unit in its own host root, with the PC on port 2."""

    def __init__(self, name, root=None):
        """root: the host root of an earlier run, to start the unit again
        with what that run stored (its log is appended to)."""
        self.root = root or tempfile.mkdtemp(prefix="corvel-serial-%s-" % name)
        subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), self.root], check=True)
        env = dict(os.environ, CORVEL_HOST_ROOT=self.root)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.log = open(self.root + ".log", "a" if root else "w")
        # SIGINT at its default even where the test inherited it ignored
        # (started in a script's background): stop() ends the unit with it.
        self.started = time.monotonic()  # the unit log's clock starts about here
        self.proc = subprocess.Popen(os.environ.get("CORVEL_EMULATOR", "").split() + [CORVEL, "quit_sec", "900"],
                                     stdout=self.log, stderr=self.log, env=env,
                                     preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.ctl = None
        end = time.monotonic() + 180  # a loaded machine starts the unit slowly
        while self.ctl is None and time.monotonic() < end:
            try:
                self.ctl = unitctl.Unit(os.path.join(self.root, "unitctl.sock"), timeout=30)
            except OSError:
                time.sleep(0.2)
        if self.ctl is None:
            self.fatal("the control channel never answered")
        self.port = None

    def fatal(self, text):
        print("FAIL:", text)
        self.stop()
        with open(self.root + ".log") as f:
            print("\n".join(f.read().splitlines()[-40:]))
        sys.exit(1)

    def cmd(self, text):
        """One control command; the channel drops a client idle for 30 s, so
        a dropped connection is made again."""
        try:
            return self.ctl.command(text)
        except OSError:
            self.ctl = unitctl.Unit(os.path.join(self.root, "unitctl.sock"), timeout=30)
            return self.ctl.command(text)

    def get(self, key):
        words = self.cmd("get " + key).split()
        if len(words) < 3 or words[0] != "OK":
            return None
        # Whole numbers as int, readings such as "12.6 float" as float.
        return float(words[1]) if words[2] == "float" else int(words[1])

    def wait_state(self, state, seconds=180):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.get("CCST") == state:
                return True
            time.sleep(0.1)
        return False

    def start_normal(self):
        self.cmd("key exit 100")  # past the start-up screen
        if not self.wait_state(3):
            self.fatal("the unit never reached the normal run")

    def open_port(self):
        self.port = os.open(os.path.join(self.root, "dev", "ttyO3"), os.O_RDWR | os.O_NOCTTY)
        attrs = termios.tcgetattr(self.port)
        attrs[0] = attrs[1] = attrs[3] = 0
        attrs[2] = termios.CS8 | termios.CREAD | termios.CLOCAL
        attrs[4] = attrs[5] = termios.B38400
        termios.tcsetattr(self.port, termios.TCSANOW, attrs)

    def rate(self):
        return RATES.get(termios.tcgetattr(self.port)[5], 0)

    def read(self, want, seconds=60.0):
        """Bytes until `want` has arrived (or the time is up)."""
        out, end = b"", time.monotonic() + seconds
        while want not in out and time.monotonic() < end:
            r, _, _ = select.select([self.port], [], [], 0.05)
            if r:
                try:
                    out += os.read(self.port, 4096)
                except OSError:
                    time.sleep(0.02)
        return out

    def quiet(self, seconds=0.5):
        """What arrives within the time (for 'no answer')."""
        out, end = b"", time.monotonic() + seconds
        while time.monotonic() < end:
            r, _, _ = select.select([self.port], [], [], 0.05)
            if r:
                out += os.read(self.port, 4096)
        return out

    def drain(self, seconds):
        """Everything that arrives until the line has been quiet for the time."""
        out = b""
        while True:
            got = self.quiet(seconds)
            if not got:
                return out
            out += got

    def ask_exact(self, line, count, seconds=20.0):
        """Writes the line and reads exactly count bytes (what follows belongs
        to a transfer)."""
        os.write(self.port, line)
        out, end = b"", time.monotonic() + seconds
        while len(out) < count and time.monotonic() < end:
            r, _, _ = select.select([self.port], [], [], 0.05)
            if r:
                out += os.read(self.port, count - len(out))
        return out

    def write(self, data):
        """At the line's pace (38400 bit/s), as a PC program writes."""
        for at in range(0, len(data), 32):
            os.write(self.port, data[at:at + 32])
            time.sleep(32 * 10.0 / 38400)

    def ask(self, line, want=b"\n", seconds=20.0):
        self.write(line)
        return self.read(want, seconds)

    def connect(self, probe=b"\r#T\r", want=b"#1234567890\r\n"):
        """A line on the free port starts the connection (by default a PC's
        '#' line). The NMEA task holds port 2 for a while after the start;
        the probe is repeated until the port is handed over. What arrived."""
        if self.port is None:
            self.open_port()
        end = time.monotonic() + 90
        while time.monotonic() < end:
            os.write(self.port, probe)
            got = self.read(want, 1.0)
            if want in got:
                if probe == b"\r#T\r":
                    # A loaded unit may answer the probe before this one
                    # late: its answer must not be taken for the next
                    # command's.
                    self.drain(1.0)
                return got
        self.fatal("port 2 was never handed over")

    def xmodem(self, argv, seconds=120):
        """Runs an lrzsz program with its standard input and output on the port,
        telling each retry and its cause (its -q would silence them): shown
        as it comes with PCLINK_DEBUG set, else only when the transfer
        failed, each line with the seconds since the unit started (as in
        its log)."""
        debug = bool(os.environ.get("PCLINK_DEBUG"))
        argv = argv[:1] + ["-vv"] + [a for a in argv[1:] if a != "-q"]
        p = subprocess.Popen(argv, stdin=self.port, stdout=self.port, stderr=subprocess.PIPE, cwd=self.root)
        lines = []

        def account():
            for raw in iter(p.stderr.readline, b""):
                # lrzsz ends its progress lines with CR only: the last of
                # them before a line is kept.
                parts = [part for part in raw.replace(b"\r", b"\n").split(b"\n") if part.strip()]
                for at, part in enumerate(parts):
                    if not (part.startswith(b"Blocks received") and at + 1 < len(parts) and
                            parts[at + 1].startswith(b"Blocks received")):
                        line = "%9.3f %s" % (time.monotonic() - self.started, part.decode("latin-1", "replace"))
                        lines.append(line)
                        if debug:
                            print(line, flush=True)
        reader = threading.Thread(target=account)
        reader.start()
        try:
            status = p.wait(seconds)
        except subprocess.TimeoutExpired:
            # A failed transfer, not a failed test run: the checks after go
            # on, and the unit is stopped.
            p.kill()
            p.wait()
            status = -1
            lines.append("(killed after %d s)" % seconds)
        reader.join()
        p.stderr.close()
        if status != 0:
            print("%s ended with status %d:\n%s" % (argv[0], status, "\n".join(lines[-60:])), flush=True)
        return status

    def settle(self, seconds=60):
        """After a transfer to the PC: the unit repeats its end-of-file when
        the receiver's acknowledgement was lost (a receiver that has ended
        cannot send it again). The PC acknowledges every repeat, as an
        XMODEM receiver does, until the link answers a test line again."""
        end = time.monotonic() + seconds
        out = b""
        probe_at = time.monotonic() + 1.0
        while time.monotonic() < end:
            r, _, _ = select.select([self.port], [], [], 0.05)
            if r:
                data = os.read(self.port, 4096)
                out += data
                if b"\x04" in data:
                    os.write(self.port, b"\x06")
                if b"#1234567890\r\n" in out:
                    return True
            if time.monotonic() > probe_at:
                os.write(self.port, b"\r#T\r")
                probe_at = time.monotonic() + 1.0
        return False

    def wait_exit(self, seconds=180):
        try:
            return self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGINT)
            try:
                self.proc.wait(90)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()

    def path(self, name):
        return os.path.join(self.root, name.lstrip("/"))


# The PC side of a navigation upload ('#E', then XMODEM-1K), written out so
# that what the unit answers to each block and to the end is seen byte by
# byte.
ACK_LINE = b"#ACK\n\r"
STX, EOT, ACK, NAK, CAN = 0x02, 0x04, 0x06, 0x15, 0x18


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


# The sender's wait for the receiver's answer to a block or the end before it
# sends it again. The unit answers within its own character time-out (a
# second) of the last byte it got; this long only bounds a unit that
# stopped answering: a resend while a starved unit still takes the first
# copy would set the two ends out of step.
ANSWER_SEC = 60.0


def answer(u, seconds=ANSWER_SEC):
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


NAK_LINE = b"#NAK\n\r"


def block_of(number, data):
    data = data.ljust(1024, b"\x1a")
    return bytes([STX, number & 0xFF, 0xFF - (number & 0xFF)]) + data + struct.pack(">H", crc16(data))


def upload(u, stream):
    """'#E' and the stream as an XMODEM-1K sender: 'taken' when the end was
    acknowledged, 'cancelled at block N' or 'cancelled at the end' when the
    unit refused, or what else went wrong. Each block goes at the line's
    pace, as a PC's serial port sends it (written to the terminal at once,
    a block reaches the unit faster than any wire: a loaded unit's receive
    queue overflows, the block arrives short and is answered with NAK), and
    again only after a NAK or no answer at all. A cancel mid-stream is met
    as a careless sender meets it: its next block goes out before it looks
    (the unit must drop it, not run its bytes as commands)."""
    got = u.ask_exact(b"#E\r", len(ACK_LINE))
    if got != ACK_LINE:
        return "E answered %r" % got
    if b"C" not in u.read(b"C", 30):
        return "no call for the first block"
    blocks = [stream[at:at + 1024] for at in range(0, len(stream), 1024)]
    for number, data in enumerate(blocks, 1):
        for _ in range(10):
            u.write(block_of(number, data))
            a = answer(u)
            if a == ACK:
                break
            if a == NAK:
                # The unit answers a copy it got short (this side stalled
                # past its character time-out) at once, and may take the
                # copy's late rest for the next block's start (a waypoint
                # record begins with STX): a copy sent now would be read
                # out of step, and so would every copy after it. The next
                # copy goes once the unit has been quiet past that time-out.
                if CAN in u.drain(1.5):
                    return "cancelled at block %d" % number
                continue
            if a == CAN:
                if number < len(blocks):
                    u.write(block_of(number + 1, blocks[number]))
                    # A command line's answer comes at once; a unit that
                    # drains the line answers nothing.
                    after = u.read(ACK_LINE, 2.0)
                    if ACK_LINE in after or NAK_LINE in after:
                        return "cancelled at block %d, then ran the next block as commands" % number
                return "cancelled at block %d" % number
        else:
            return "block %d never taken" % number
    os.write(u.port, bytes([EOT]))
    a = answer(u)
    if a == NAK:
        os.write(u.port, bytes([EOT]))
        a = answer(u)
    return {ACK: "taken", CAN: "cancelled at the end"}.get(a, "end answered %r" % a)


def dump(u, name):
    """The store as '#e' sends it, read by rx into the unit's folder as name."""
    got = u.ask_exact(b"#e\r", len(ACK_LINE), 20)
    check(got == ACK_LINE, "e is acknowledged: %r" % got)
    check(u.xmodem(["rx", "-c", "-q", name]) == 0, "rx receives the dump %s" % name)
    check(u.settle(), "the link answers after the dump %s" % name)
    # rx removes what it got of a failed transfer: the checks after go on
    # with nothing, and the test still stops its unit.
    if not os.path.exists(u.path(name)):
        return b""
    with open(u.path(name), "rb") as f:
        return f.read()


def counts(u):
    """The '#I' answer once the line is quiet (a cancel's last bytes gone).
    After a cancel the unit drops what arrives until the line has been quiet
    for a second: the line is left quiet longer than that first."""
    while u.quiet(1.5):
        pass
    return u.ask(b"\r#I\r", b"\r\n", 30).strip()


def waypoint(index, name, x=6500000, y=1100000, date=0):
    """A version-3 waypoint slot record as a PC program sends it; date 0, as
    the project's own PC-link test sends them."""
    return struct.pack(">BBHHH", 2, 3, 36, index, 0) + struct.pack(">BBHIii12s", 1, 5, 250, date, x + index,
                                                                   y + index, name)


UNDATED_WAYPOINTS = waypoint(0, b"ALPHA") + waypoint(1, b"BRAVO") + waypoint(2, b"CHARLIE")

NONE = 0xFFFF
GROUP, ROOT_LOCKED, ROUTE = 0xC000, 0xCFFF, 0x8800


def group_header(slot, parent=NONE, first=NONE, name=b"GROUP"):
    """A group header's slot record (parent 0xFFFF: the root)."""
    return struct.pack(">BBHHH", 2, 3, 36, slot, 0) + struct.pack(">BBHIHHHH12s", 16, 1, 0, 1000, parent, 0, first, 0,
                                                                  name)


def group_body(slot, next_body=NONE, items=(), locked=False):
    """A group body's slot record: the next body and twelve entries."""
    entries = list(items) + [NONE] * (12 - len(items))
    return struct.pack(">BBHHH", 2, 3, 36, slot, 0) + struct.pack(">BBH12H", 17 | (0x80 if locked else 0), 0,
                                                                  next_body, *entries)


def route(index, uids, name=b"ROUTE", date=1000):
    """A version-3 route record."""
    body = struct.pack(">II20s", len(uids), date, name) + b"".join(struct.pack(">H", w) for w in uids)
    return struct.pack(">BBHHH", 3, 3, 136, index, 0) + body.ljust(128, b"\0")


def track(index, first, steps, lower_left, upper_right, name=b"TRACK"):
    """A version-3 track record: from its first point by the steps (dx, dy),
    with the box its header declares."""
    header = struct.pack(">HHI8i20s", len(steps) + 1, 0, 1000, first[0], first[1], first[0], first[1],
                         lower_left[0], lower_left[1], upper_right[0], upper_right[1], name)
    body = header + b"".join(struct.pack(">hhH", dx, dy, 500) for dx, dy in steps)
    return struct.pack(">BBHHH", 1, 3, 0, index, 0) + body.ljust(131072, b"\0")


def records(stream):
    """The records of a stream the unit sent, read by their declared sizes
    up to its padding: (type, the record's bytes) each."""
    at = 0
    while at + 4 <= len(stream):
        kind, version, size = struct.unpack(">BBH", stream[at:at + 4])
        length = 131080 if (kind, version, size) == (1, 3, 0) else size
        if kind not in (1, 2, 3) or length < 8 or at + length > len(stream):
            break
        yield kind, stream[at:at + length]
        at += length


def records_end(stream):
    """Where the records of a stream the unit sent end (its padding after)."""
    return sum(len(record) for _, record in records(stream))


_GARBAGE = bytes((i * 7919 + 13) % 251 for i in range(1200))
# Streams the unit must refuse whole, the store kept: (what, stream, how the
# transfer ends).
REFUSED_UPLOADS = [
    ("an empty stream", b"", "cancelled at the end"),
    ("1200 bytes of garbage", _GARBAGE, "cancelled at block 1"),
    ("2048 bytes of 0x02", b"\x02" * 2048, "cancelled at block 1"),
    # The padding of the last block must not complete the cut record.
    ("a last record cut by the end", waypoint(5, b"DELTA") + waypoint(6, b"ECHO")[:20], "cancelled at the end"),
    ("a waypoint outside the world", waypoint(5, b"FAR", x=437918234), "cancelled at block 1"),
    # Megabytes of something else stop at their first block: nothing is
    # staged beyond it.
    ("3 MB of garbage", _GARBAGE * 2700, "cancelled at block 1"),
    # Group slots are judged as waypoints are, and a stream without one
    # waypoint, route or track does not replace a store that has them.
    ("a group body alone with junk links", group_body(5, 0x1234, [0x5678, 0x2222]), "cancelled at block 1"),
    ("a group body alone linking to nothing", group_body(5, GROUP | 6, [GROUP | 7]), "cancelled at the end"),
    ("a root header alone", group_header(2999), "cancelled at the end"),
    # A track's every step is judged, as it arrives: 2999 steps of 32767 m
    # east from a box of a kilometre.
    ("a track whose steps leave its box", track(0, (0, 0), [(32767, 0)] * 2999, (0, 0), (1000, 1000)),
     "cancelled at block 1"),
    # The block a sender sends after the cancel is no command line.
    ("a refused block, then one of commands",
     _GARBAGE[:1024] + b"\r#PHACKED\r\r#sSLNG0x00000003\r".ljust(1024, b"\r"), "cancelled at block 1"),
]
