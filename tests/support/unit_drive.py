"""What the whole-unit tests share: the running unit's control channel
through tools/unitctl, a unit started on a fresh root for one test, and its
screen shots (8-bit RGB PNG files) decoded into rows of pixels, three bytes
each."""
import atexit
import contextlib
import io
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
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


def write_png(path, width, height, rows):
    """Writes rows of 8-bit RGB pixels as a PNG file."""
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def differs(a, b):
    """The share of pixels that differ by more than 24 in any channel."""
    bad = total = 0
    for ra, rb in zip(a, b):
        total += len(ra) // 3
        if ra == rb:  # most rows of a matching shot: no pixel to look at
            continue
        for i in range(0, len(ra), 3):
            if (abs(ra[i] - rb[i]) > 24 or abs(ra[i + 1] - rb[i + 1]) > 24 or
                    abs(ra[i + 2] - rb[i + 2]) > 24):
                bad += 1
    return bad / max(total, 1)


def crop(rows, region):
    """The rows of a region (x, y, width, height) of a decoded picture."""
    x, y, w, h = region
    return [bytes(r[3 * x:3 * (x + w)]) for r in rows[y:y + h]]


# The main menu's panel (x, y, width, height of the shot) without a data-box
# column: keys in the menu change only pixels in here.
MENU_BOX = (198, 0, 402, 258)
# Inside the panel's frame only: over a sonar view the picture scrolls at the
# panel's sides, inside MENU_BOX, and would pass for the menu's answer.
MENU_INSIDE = (228, 0, 342, 258)

# The failure bound of one wait for the unit's answer to a key: an answer
# takes a fraction of a second on a quiet machine, seconds on a loaded one.
ANSWER_LIMIT = 90
# The menu's guard: EAST and WEST are passed over this long (and a little
# more) after the menu handled NORTH or SOUTH or opened the express menu.
GUARD_SEC = 0.6
MOVE_KEYS = ("north", "south", "up", "down")
SIDE_KEYS = ("east", "west", "left", "right")

# "CCST" while the start-up shows its splash or menu.
START_UP_STATE = 1
# "CVEW" while a unit in ice mode shows its note at the start.
ICE_NOTE_VIEW = "3"

# Where the main menu's selected tab begins (x) in the strip above its panel:
# the selected tab is drawn wide and framed in the menu's amber. The panel is
# as wide as its tab's lines need, so each strip has its own table: the basic
# user mode with a GPS, the same without one (no Nav tab), and the advanced
# user mode with a GPS (the tabs the tests go to; without a GPS the Sonar tab
# takes the Nav tab's place and the Alarms tab begins where it does with one).
TAB_LEFT = {"Sonar": 199, "Nav": 253, "Setup": 307, "Views": 361, "Accessories": 412}
TAB_LEFT_NO_GPS = {"Sonar": 216, "Setup": 280, "Views": 334, "Accessories": 385}
TAB_LEFT_ADVANCED = {"Alarms": 199}

# "CMNU": the menu open (no menu, the express menu, the main menu).
NO_MENU, EXPRESS_MENU, MAIN_MENU = 0, 2, 3

# The Setup tab's lines, top down, as the basic user mode offers them: the
# one list every whole-unit test walks by.
SETUP_LINES = ["Demonstration", "Units - Depth", "Units - Temp", "User Mode"]
# With a GPS (or a paddle wheel) the distance and speed units come in too.
SETUP_LINES_GPS = ["Demonstration", "Units - Depth", "Units - Temp", "Units - Distance", "Units - Speed", "User Mode"]


class Unit:
    """The unit whose host root is root, driven as tools/unitctl drives it."""

    def __init__(self, tool, root):
        self._unitctl = {"__name__": "unitctl"}
        exec(compile(open(tool).read(), tool, "exec"), self._unitctl)
        self.root = root
        # When the last answer to NORTH or SOUTH (or the express menu's
        # opening) was seen: the menu passes EAST and WEST over for half a
        # second after it handled one of those (see guard_over()).
        self._moved_at = 0.0
        # The alarm task's mailbox, read at the first press (see press()).
        self._alarm = None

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

    def pings(self):
        """The frames the sonar coprocessor has sent so far, None without an
        answer: the sonar pictures' clock, which slows with the unit."""
        code, text = self.run("sonar")
        words = text.split()
        if code != 0 or "frames" not in words:
            return None
        return int(words[words.index("frames") + 1])

    def after_pings(self, count, what="new sonar frames", limit=ANSWER_LIMIT * 3):
        """Waits until count more sonar frames came (some seven columns of a
        picture a second take two frames a column where two transducers take
        turns): time as the unit sees it, not as a loaded machine does."""
        start = until("the sonar to answer", limit, self.pings, 0.2)
        until("%d %s" % (count, what), limit, lambda: (self.pings() or 0) >= start + count, 0.2)

    def rows(self, path):
        """The rows of a screen shot saved in path, None when the unit refused it."""
        if self.run("shot", path)[0] != 0:
            return None
        return decode_png(path)[2]

    def settled(self, path, part=None, limit=ANSWER_LIMIT * 2, pause=0.3, strict=True):
        """The rows of the screen once two shots in a row agree, the last one
        kept in path: a loaded unit may still be drawing what a key or a
        reading changed, and a picture taken half drawn would pass for a
        wrong one. part, when given, is what is compared and returned: a
        region (x, y, width, height) or a function of the rows that leaves
        out what changes by itself. limit bounds the wait, it is no pause:
        then SystemExit, or with strict false the last shot."""
        cut = part if callable(part) else (lambda rows: crop(rows, part)) if part is not None else None
        last = [None]

        def same():
            rows = self.rows(path)
            now = cut(rows) if rows is not None and cut is not None else rows
            agreed = now is not None and now == last[0]
            last[0] = now
            return agreed
        if within(limit, same, pause) is None and strict:
            raise SystemExit("timed out after %d s waiting for a settled screen" % limit)
        return last[0]

    def area(self, region):
        """The pixels of a screen region (x, y, width, height) as they are now."""
        rows = self.rows(os.path.join(self.root, "area.png"))
        if rows is None:
            return None
        x, y, w, h = region
        return b"".join(bytes(r[3 * x:3 * (x + w)]) for r in rows[y:y + h])

    def press(self, name, ms=100, ahead=None, limit=ANSWER_LIMIT, alarm=False):
        """One press of name that a task other than the alarm task took, and
        the mailbox that took it (0: nobody). The keyboard task names the
        mailbox each press went to ("CKTO") before unitctl sees the release
        taken (none is named before the keyboard task has started: 0). A
        press the alarm task ("TALR") took acknowledged a note or alarm
        shown over the screen (such as "No GPS Position Fix" while a GPS
        recording sends no fix): it is pressed again once the box has gone
        from the screen. Any other press never is, however slow its
        answer: pressed again it would act twice. ahead(again), when given,
        runs before each press (a picture or count to compare the answer
        with; again: a press the alarm took came before); its answer for the
        press that counted comes back with the mailbox, as (mailbox, answer).
        limit bounds the failure, it is no pause. alarm: the press is meant
        for the alarm shown (to acknowledge it), and the alarm task's taking
        it counts."""
        if self._alarm is None:
            self._alarm = self.value("TALR")
        presses = [0]

        def pressed():
            before = ahead(presses[0] > 0) if ahead is not None else None
            presses[0] += 1
            if self.run("key", name, str(ms))[0] != 0:
                raise SystemExit("the unit took no release of %s" % name)
            # Before the keyboard task has started (a key to the start-up
            # screen) nobody is named, nor took the press: the alarm task
            # neither.
            owner = self.value("CKTO")
            if alarm or owner is None or owner != self._alarm:
                return (int(owner or 0), before)
            print("the alarm task took a press of %s: pressed again" % name, flush=True)
            # The box goes at the view task's next frame; a picture taken
            # before would pass for the answer to the next press.
            within(ANSWER_LIMIT / 3, lambda: not self.alarm_shown(), 0.1)
            return None
        got = until("a press of %s that no alarm took" % name, limit, pressed, 0.1)
        return got if ahead is not None else got[0]

    def alarm_shown(self):
        """Whether an alarm's or a note's box shows on the screen now."""
        rows = self.rows(os.path.join(self.root, "alarm.png"))
        return rows is not None and alarm_box(rows)

    def no_alarm(self, limit=ANSWER_LIMIT * 2):
        """Waits until no alarm's or note's box shows: a picture compared
        with one of the screen as it should be. A note that never goes is
        a failure, not a picture to compare."""
        until("the alarm box to go", limit, lambda: not self.alarm_shown(), 0.2)

    def key(self, name, ms=100, effect=None, limit=ANSWER_LIMIT, alarm=False):
        """Presses a key for ms milliseconds and waits for its effect: effect()
        true, or, given a screen region instead, that region changed; a
        press the alarm task took is pressed again unless alarm (see
        press()). Without an effect only the press itself is waited for,
        whoever took it (such as the alarm task, acknowledging its box).
        limit is a failure bound, never a pause."""
        baseline = [effect, self.area(effect)] if isinstance(effect, tuple) else None
        if name in SIDE_KEYS:
            self.guard_over()
        if effect is None:
            self.press(name, ms, alarm=True)
            return True
        if baseline is not None:
            check = lambda: self.area(baseline[0]) != baseline[1]  # noqa: E731
        else:
            check = effect
        # A press that reached a menu still closing (or a view not yet
        # drawn) is lost: pressed again only when neither its effect nor a
        # click came in MENU_AGAIN_SEC, or the click came and the effect
        # stayed away as long.
        deadline = time.monotonic() + limit
        while True:
            mark = self.marked_press(name, ms, baseline, alarm)
            clicked = lambda: any(e[0] > mark and e[1] == "start" for e in self.tones())  # noqa: E731
            got = within(self.MENU_AGAIN_SEC, lambda: check() or clicked(), 0.1)
            if got and not check():
                got = within(self.MENU_AGAIN_SEC, check, 0.1)
            else:
                got = check() if got else None
            if got:
                self.moved(name)
                return got
            if time.monotonic() > deadline:
                break
            if name in SIDE_KEYS:
                self.guard_over()
        if isinstance(effect, tuple):
            self.run("shot", os.path.join(self.root, "no-answer.png"))
            raise SystemExit("timed out after %d s waiting for the screen to answer %s" % (limit, name))
        raise SystemExit("timed out after %d s waiting for the effect of %s" % (limit, name))

    def shown_view(self):
        """The view on display ("CVEW"), None while none is (between two
        views it names none for a moment: -2, read unsigned)."""
        view = self.value("CVEW")
        return int(view) if view is not None and 0 < view < 0x80000000 else None

    def next_view(self, ms=100, limit=ANSWER_LIMIT * 2):
        """Presses VIEW until another view is on display, and returns it.
        An alarm's box takes presses only, and a key's release goes to
        whoever holds the key then: a press the box took (and closed)
        moves the view all the same once its release reaches the view-key
        task, so it is not pressed again at once. A press the unit took
        for a hold (the view-key task opens the view-selection menu a
        second after a VIEW press not yet released) has its menu closed
        with EXIT: the release is dropped when a box comes up while the
        key is down, and a loaded unit hands a 100 ms press on to its
        tasks slowly enough for one to. Such a press moves the view only
        when its release came after all; otherwise VIEW is pressed again."""
        now = self.shown_view()

        def moved():
            return self.shown_view() not in (None, now)

        def answered():
            self.key("view", ms, effect=lambda: moved() or self.value("CMNU") == EXPRESS_MENU, alarm=True)
            if self.value("CMNU") == EXPRESS_MENU:
                print("the unit took a press of view for a hold: its menu closed", flush=True)
                self.menu(NO_MENU)
            return moved()
        until("a view after view %s" % now, limit, answered, 0.1)
        return self.shown_view()

    def start_up_key(self, name, answer):
        """A key on the start-up's splash or menu and its answer: True once
        answer() holds (or, given a screen region, that region changed);
        False when the start-up moved on instead ("CCST" left the start-up
        state). The start-up's time-outs run on the unit's own clock (12 s
        on the splash, 5 s in the menu), and a unit starved by a busy machine
        may pass one between two keys; the caller then starts the unit
        again."""
        if isinstance(answer, tuple):
            region, before = answer, self.area(answer)
            answer = lambda: self.area(region) != before  # noqa: E731
        gone = lambda: self.value("CCST") not in (None, START_UP_STATE)  # noqa: E731
        self.key(name, effect=lambda: answer() or gone())
        return bool(answer())

    def marked_press(self, name, ms=100, baseline=None, alarm=False):
        """press() once the buzzer is quiet, and the buzzer's newest event
        before the press that counted: its click is told from the ones
        before (the alarm task clicks for the press it took). baseline, a
        list [region, picture], has its picture taken again after a press
        the alarm took: the box's going is no answer to the key. alarm: as
        press() takes it."""
        def ahead(again):
            if again and baseline is not None:
                baseline[1] = self.area(baseline[0])
            return self.quiet()
        return self.press(name, ms, ahead, alarm=alarm)[1]

    # ---- The menu's own answers.

    def moved(self, name):
        """Notes that the answer to a press of name has been seen."""
        if name in MOVE_KEYS:
            self._moved_at = time.monotonic()

    def guard_over(self):
        """Waits until the menu takes EAST and WEST again. It passes them
        over for GUARD_SEC after it handled NORTH or SOUTH or opened the
        express menu, counted on the same clock as here; the answer seen
        came after that handling, so once GUARD_SEC passed since then a side
        key is never passed over, however slow the unit is. Pressing again
        after a press that seemed passed over would act twice on a busy
        machine, where the answer may simply be late."""
        rest = self._moved_at + GUARD_SEC - time.monotonic()
        if rest > 0:
            time.sleep(rest)

    def tones(self):
        """The buzzer's record: (milliseconds, "start" or "stop", hertz),
        oldest first (the newest 1024 events)."""
        code, text = self.run("buzzer")
        out = []
        for line in text.splitlines() if code == 0 else ():
            words = line.split()
            if len(words) >= 2:
                out.append((int(words[0]), words[1], int(words[2]) if len(words) > 2 else 0))
        return out

    def quiet(self, limit=ANSWER_LIMIT):
        """Waits until no tone sounds (the tone task passes over a click that
        comes while one does); the newest event's time, -1 without any."""
        def ended():
            events = self.tones()
            return (events[-1][0] if events else -1,) if not events or events[-1][1] == "stop" else None
        return until("the buzzer to fall quiet", limit, ended, 0.05)[0]

    def answer(self, name, check, limit=ANSWER_LIMIT, ms=100):
        """Presses name once in a menu and waits for the menu's answer:
        check() true (True), or the menu's bad click, two pulses, with
        check() still false (False: the key was taken and changed nothing).
        A side key waits for guard_over() first, so the press is never
        passed over; limit bounds the failure. Given a screen region instead
        of check, the answer is that region changed."""
        baseline = [check, self.area(check)] if isinstance(check, tuple) else None
        if baseline is not None:
            check = lambda: self.area(baseline[0]) != baseline[1]  # noqa: E731
        if name in SIDE_KEYS:
            self.guard_over()
        mark = self.marked_press(name, ms, baseline)

        def answered():
            if check():
                return ("done",)
            starts = [e for e in self.tones() if e[0] > mark and e[1] == "start"]
            return ("refused",) if len(starts) >= 2 and not check() else None
        got = until("the menu's answer to %s" % name, limit, answered, 0.1)[0]
        self.moved(name)
        return got == "done"

    def menu(self, want):
        """Presses MENU (or EXIT) until "CMNU" shows the menu want."""
        def step():
            now = self.value("CMNU")
            if now == want:
                return True
            self.press("exit" if want == NO_MENU or (now or 0) > want else "menu", 150)
            # A generous wait for the menu task's answer: a second EXIT sent
            # while a loaded unit is still closing the menu would step the view.
            if not within(ANSWER_LIMIT / 3, lambda: self.value("CMNU") not in (now, None), 0.1):
                return False
            # Opening the express menu starts the guard; the main menu's
            # opening is given the same wait, which costs little.
            self._moved_at = time.monotonic()
            return self.value("CMNU") == want
        if within(ANSWER_LIMIT * 2, step, 0.1) is None:
            # What the unit shows and where its keys went, for the failure.
            self.rows(os.path.join(self.root, "menu-timeout.png"))
            raise SystemExit("timed out after %d s waiting for menu %d: \"CMNU\" %s, \"CKTO\" %s, \"CCST\" %s, "
                             "\"CVEW\" %s (screen: %s)"
                             % (ANSWER_LIMIT * 2, want, self.value("CMNU"), self.value("CKTO"), self.value("CCST"),
                                self.value("CVEW"), os.path.join(self.root, "menu-timeout.png")))

    # The express menu's left edge, where the amber frame of its highlighted
    # line (54 pixels a line) crosses it: without and with a data-box column.
    EXPRESS_EDGES = (213, 373)

    def express_highlight(self):
        """The express menu's highlighted line, None when no panel or no
        frame shows: the first row, in the columns EXPRESS_EDGES, where the
        amber frame crosses the panel, with the panel's fill just inside the
        frame (below and to the right of the crossing). The view beside and
        below the panel (a flasher's ring of echoes, a chart) has amber of
        its own, and read before the panel is drawn it would pass for a
        frame."""
        rows = self.rows(os.path.join(self.root, "menu.png"))
        if rows is None or self.express_panel(rows) is None:
            return None

        def inside(x, y):
            return y < len(rows) and any(tuple(rows[y][3 * (x + dx):3 * (x + dx) + 3]) == self.EXPRESS_FILL
                                         for dx in range(2, 60, 3) if x + dx < len(rows[y]) // 3)
        for y in range(0, 330):
            for x in self.EXPRESS_EDGES:
                if amber(rows[y][3 * x:3 * x + 3]) and inside(x, y + 5):
                    return y // 54
        return None

    def express_line(self, index):
        """Walks the open express menu to line index, each step waiting for
        the frame to move. The walk starts once the panel shows with its
        frame: "CMNU" names the menu a frame or more before it is drawn."""
        until("the express menu's panel", ANSWER_LIMIT, lambda: self.express_highlight() is not None, 0.1)
        for _ in range(20):
            now = self.express_highlight()
            if now == index:
                return
            # A press the menu passed over is pressed again (see key()); one
            # it took twice is walked back by the next round.
            key = "north" if now is None or now > index else "south"
            self.key(key, effect=lambda: self.express_highlight() not in (now, None))
        raise SystemExit("the express menu never reached line %d" % index)

    # The express menu's panel fill, and where it is looked for (from the
    # panel's left edge), in columns that no line's text covers all at once.
    EXPRESS_FILL = (90, 89, 90)
    EXPRESS_FILL_COLUMNS = (40, 90, 140, 240, 340)

    def express_panel(self, rows):
        """Where the express menu's panel stands in a decoded screen: its
        left edge (one of EXPRESS_EDGES) and its last row, None when no
        panel shows."""
        def fill(y, edge):
            return any(tuple(rows[y][3 * (edge + dx):3 * (edge + dx) + 3]) == self.EXPRESS_FILL
                       for dx in self.EXPRESS_FILL_COLUMNS if edge + dx < len(rows[y]) // 3)
        for edge in self.EXPRESS_EDGES:
            # The panel's lines begin at its top, or under the title band of
            # the Views menu.
            top = next((y for y in range(5, 60) if fill(y, edge)), None)
            if top is None:
                continue
            # Rows without the fill inside the panel (a line between two
            # lines, the frame) come a few at a time; the panel ends where
            # they go on.
            last = top
            for y in range(top, len(rows)):
                if fill(y, edge):
                    last = y
                elif y - last > 12:
                    break
            return edge, last
        return None

    def express_line_count(self):
        """How many lines the open express menu's panel holds (it is as tall
        as its lines), None when no panel shows."""
        rows = self.rows(os.path.join(self.root, "menu.png"))
        panel = self.express_panel(rows) if rows is not None else None
        return round((panel[1] + 1) / 54) if panel is not None else None

    def express_last_line(self):
        """North from the first line wraps round to the last. The menu may
        still gain lines after it opened (the routes under the cursor come a
        moment later, above its last lines), so the frame is walked on until
        it stands on the last line of a panel that two looks agree on."""
        self.express_line(0)
        # A press the menu passed over (neither the frame moved nor a click
        # came) is pressed again, as every walk's step is (see key()).
        try:
            self.key("north", effect=lambda: self.express_highlight() not in (0, None))
        except SystemExit:
            raise SystemExit("the express menu did not wrap round to its last line")
        for _ in range(10):
            count = self.express_line_count()
            if count is None or count != self.express_line_count():
                continue
            if self.express_highlight() == count - 1:
                return
            self.express_line(count - 1)
        raise SystemExit("the express menu's frame never stood on its last line")

    def go_to_position(self, done):
        """Opens the express menu, its last line "Go To", then its first
        line "GoTo Position", until done() (the menus stay open)."""
        self.menu(EXPRESS_MENU)
        self.express_last_line()
        self.set_by_key("east", "the Go To menu", lambda: self.value("CMNU") == 10, 15)
        self.set_by_key("east", "GoTo Position", done, 15)

    # How long a press's answer is looked for before the press counts as
    # passed over where the screen never passes a key over (the waypoint
    # window): answered within a fraction of a second on a quiet machine and
    # within a few seconds on a loaded one; a press again while the answer is
    # still on its way would act twice.
    ANSWER_SEC = 6
    # The same for keys that set_by_key() presses: the menu's guard is waited
    # out beforehand and a press the menu took is told by its click, so a
    # press is repeated only when neither its effect nor a click came in this
    # long (a key that reached a menu still closing, or a view's own key).
    MENU_AGAIN_SEC = 10

    def set_by_key(self, name, what, check, limit=30, again=MENU_AGAIN_SEC):
        """Presses name until check() is true, for keys a menu or view may
        pass over (a menu that is still closing, a view not yet drawn).
        Given a screen region instead of check, until that region changed.
        Side keys wait for guard_over() first. A press is repeated only
        after neither its effect nor the menu's click came within again
        seconds, or after the click came and its effect stayed away as long;
        limit bounds the failure and is stretched to allow two presses at
        least."""
        baseline = [check, self.area(check)] if isinstance(check, tuple) else None
        if baseline is not None:
            check = lambda: self.area(baseline[0]) != baseline[1]  # noqa: E731

        def step():
            if check():
                return True
            if name in SIDE_KEYS:
                self.guard_over()
            mark = self.marked_press(name, 100, baseline)
            clicked = lambda: any(e[0] > mark and e[1] == "start" for e in self.tones())  # noqa: E731
            if within(again, lambda: check() or clicked(), 0.1) and not check():
                within(again, check, 0.1)
            if check():
                self.moved(name)
                return True
            return False
        try:
            return until(what, max(limit, 4 * again + 1, ANSWER_LIMIT), step, 0.1)
        except SystemExit as err:
            # What the screen showed when the key stopped answering, and the
            # menu open, name the failure: a menu closed or a line other
            # than the one meant.
            self.run("shot", os.path.join(self.root, "no-answer.png"))
            raise SystemExit("%s (menu %s; screen in no-answer.png)" % (err, self.value("CMNU"))) from None

    def nav_tab_shown(self):
        """Whether the main menu shows the Nav tab: its arrow icon is drawn
        in colour inside the selected tab at (270..300, 8..30); the other
        tabs' boxes there are grey."""
        rows = self.rows(os.path.join(self.root, "tab.png"))
        if rows is None:
            return False
        return any(rows[y][3 * x] > 200 and rows[y][3 * x + 2] < 80 for y in range(8, 30) for x in range(270, 300))

    def selected_tab_left(self):
        """Where the main menu's selected tab begins (x): the strip above the
        panel draws the selected tab wide, framed in the menu's amber (see
        TAB_LEFT); None when no tab shows."""
        rows = self.rows(os.path.join(self.root, "tab.png"))
        if rows is None:
            return None
        xs = [x for y in range(0, 40) for x in range(MENU_BOX[0], MENU_BOX[0] + MENU_BOX[2])
              if amber(rows[y][3 * x:3 * x + 3])]
        return min(xs) if xs else None

    def to_tab(self, name, direction, lefts=TAB_LEFT):
        """Presses direction until the main menu shows the tab name, told by
        where its frame begins (lefts, the strip's table). The tab is read,
        never counted: on a loaded unit a move pressed again may be taken
        twice, and the key then goes on round the strip."""
        want = lefts[name]
        seen = set()

        def shown():
            left = self.selected_tab_left()
            seen.add(left)
            return left is not None and abs(left - want) <= 4
        try:
            self.set_by_key(direction, "the %s tab" % name, shown, 300)
        except SystemExit as err:
            raise SystemExit("%s (the selected tab began at x = %s, not %d)"
                             % (err, sorted(seen, key=lambda x: -1 if x is None else x), want))
        # The strip may be drawn before the panel under it: the panel is let
        # stand still, or the rest of its drawing would pass for the answer
        # to the next key.
        self.settled(os.path.join(self.root, "tab.png"), MENU_INSIDE, ANSWER_LIMIT / 3, strict=False)
        return True

    def tab(self, direction, region=MENU_INSIDE):
        """Moves the main menu one tab east or west. Like east and west on a
        line, the menu may pass the move over just after it opened or after
        north or south, so the key is pressed again until the tab changed
        (region, inside the panel, changed). The panel is drawn a frame or
        more after "CMNU" names the menu: its inside is let settle first,
        as a picture taken before the panel stood would pass for the move."""
        x, y, w, h = region
        left, right = max(x, MENU_INSIDE[0]), min(x + w, MENU_INSIDE[0] + MENU_INSIDE[2])
        inside = (left, y, right - left, min(y + h, MENU_INSIDE[3]) - y)
        self.settled(os.path.join(self.root, "tab.png"), inside, ANSWER_LIMIT / 3, strict=False)
        return self.set_by_key(direction, "the tab %s" % direction, region)

    def menu_line(self, tab_line, lines, region=MENU_INSIDE):
        """Walks south from the top of a menu tab to the line named tab_line,
        each step waiting for the menu's picture (inside its panel) to
        answer; lines is the tab's line order (e.g. SETUP_LINES)."""
        for _ in range(lines.index(tab_line) + 1):
            self.key("south", effect=region)


class StartedUnit(Unit):
    """The unit started for one whole-unit test on a fresh host root seeded
    with a unit identity (and the further stored settings, "KEY=VALUE"
    texts as tools/seed_identity.py takes them), under $CORVEL_EMULATOR when
    set; its log lies beside the root. Processes added to companions
    (replays) are stopped before it; fail() stops everything and prints the
    log's end. Given a root made before (a restart on the same store), it
    starts there instead, its log continued. args are further options of
    the firmware (such as "fake_transducer")."""

    def __init__(self, corvel, src, prefix, quit_sec=900, settings=(), root=None, args=()):
        restart = root is not None
        if not restart:
            root = tempfile.mkdtemp(prefix=prefix)
            subprocess.run([os.path.join(src, "tools", "seed_identity.py"), root, *settings], check=True)
        super().__init__(os.path.join(src, "tools", "unitctl"), root)
        self.src = src
        env = dict(os.environ, CORVEL_HOST_ROOT=root)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.log_path = root + ".log"
        self._log = open(self.log_path, "a" if restart else "w")
        self.process = subprocess.Popen(
            os.environ.get("CORVEL_EMULATOR", "").split() + [corvel, "quit_sec", str(quit_sec), *args],
            stdout=self._log, stderr=self._log, env=env, preexec_fn=interruptible)
        self.companions = []
        # A test that ends on an error it did not catch leaves nothing running.
        atexit.register(self._end_left_running)

    def _end_left_running(self):
        for process in self.companions + [self.process]:
            if process.poll() is None:
                process.kill()
                process.wait()

    def play(self, nmea, loop=False, steady=False):
        """Replays a recorded NMEA file into the unit's GPS port at one
        epoch a second; stop() ends it before the unit. steady: from the
        recording's first epoch with a fix on, each pass of a loop too (see
        steady_recording())."""
        if steady:
            nmea = steady_recording(nmea, os.path.join(self.root, "steady-" + os.path.basename(nmea)))
        args = [sys.executable, os.path.join(self.src, "tools", "nmea_replay.py"), nmea, "--root", self.root]
        # Its messages go to the unit's log: a replay holding the test's own
        # output open would keep ctest waiting after the test ended.
        replay = subprocess.Popen(args + (["--loop"] if loop else []), stdout=subprocess.DEVNULL,
                                  stderr=self._log, preexec_fn=interruptible)
        self.companions.append(replay)
        return replay

    def _end_companions(self):
        """Ends the replays: SIGINT, and a kill for one that a loaded machine
        keeps from answering in time (it sends nothing the test still needs)."""
        for companion in self.companions:
            if companion.poll() is None:
                companion.send_signal(signal.SIGINT)
                try:
                    companion.wait(ANSWER_LIMIT / 3)
                except subprocess.TimeoutExpired:
                    companion.kill()
                    companion.wait()

    def stop(self):
        self._end_companions()
        self.process.send_signal(signal.SIGINT)
        try:
            self.process.wait(ANSWER_LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self._log.close()

    def power_off(self, limit=60):
        """Ends the replays, then holds the power key until the unit has
        shut down in order; its exit status, None when it kept running."""
        self._end_companions()
        self.run("press", "power")
        ended = within(limit, lambda: self.process.poll() is not None, 0.2)
        self.run("release", "power")
        if ended is None:
            return None
        self._log.close()
        return self.process.returncode

    def fail(self, text):
        print("FAIL:", text)
        self.stop()
        with open(self.log_path) as f:
            print("\n".join(f.read().splitlines()[-30:]))
        sys.exit(1)

    def wait_for_control(self, limit=60):
        """Waits until the control channel answers."""
        deadline = time.monotonic() + limit
        while self.run("wait", "1")[0] != 0:
            if time.monotonic() > deadline:
                self.fail("the control channel never answered")

    def word(self, key):
        """A key's value as the unit prints it, None while missing or stale."""
        code, text = self.run("get", key)
        words = text.split()
        return words[0] if code == 0 and len(words) >= 3 and words[-1] == "valid" else None

    def until(self, what, limit, check, pause=0.5):
        """check()'s first true answer within limit seconds, else fail()."""
        got = within(limit, check, pause)
        if got is None:
            self.fail("timed out after %d s waiting for %s" % (limit, what))
        return got

    def to_view(self, view, limit=300):
        """Presses VIEW, each press waiting for the view to move, until the
        view is shown."""
        self.until("view %d" % view, limit, lambda: self.shown_view() == view or self.next_view() == view, 0.1)

    def past_ice_note(self, limit=300):
        """Waits for the ice-mode note a unit in ice mode starts with, then
        presses EXIT until a view stands in its place: a press that reached
        the note before its keys were listened to is pressed again once
        "CVEW" stayed on the note MENU_AGAIN_SEC."""
        self.until("the ice-mode note", limit, lambda: self.word("CVEW") == ICE_NOTE_VIEW, 0.2)

        def gone():
            now = self.word("CVEW")
            if now not in (None, ICE_NOTE_VIEW):
                return True
            if now == ICE_NOTE_VIEW:
                self.press("exit", 150)
                within(self.MENU_AGAIN_SEC, lambda: self.word("CVEW") != ICE_NOTE_VIEW, 0.1)
            return False
        self.until("a view past the ice-mode note", limit, gone, 0.2)

    def cursor_east_of_boat(self, limit=180):
        """The chart cursor on, 300 to 600 Mercator metres east of the boat
        (EAST held until it is, WEST where a loaded unit let it run past)."""
        def placed():
            gap = (self.value("ICLN") or 0) - (self.value("ILON") or 0)
            if self.value("ICAC") == 1 and 300 <= gap <= 600:
                return True
            self.press("west" if self.value("ICAC") == 1 and gap > 600 else "east", 300)
            return False
        self.until("the cursor east of the boat", limit, placed, 0.5)

    def remove_root(self):
        shutil.rmtree(self.root, ignore_errors=True)
        os.remove(self.log_path)


def steady_recording(nmea, path):
    """Writes to path the recording nmea from its first epoch with a fix on
    (an RMC of status A, a GGA of quality above 0, a GLL of status A), and
    returns path. A recording that starts without a fix, played in a loop,
    loses the fix at each wrap, and the unit rightly shows its "No GPS
    Position Fix" note over every view until the fix is back: a test that
    only needs a GPS with a fix plays this instead. Epochs are cut where
    tools/nmea_replay.py cuts them: at a change of the UTC time field."""
    with open(nmea, "rb") as f:
        lines = [line for line in f.read().splitlines(keepends=True) if line.strip()]

    def fields(line):
        return line.decode("ascii", "replace").strip().lstrip("$!").split("*")[0].split(",")

    def utc(f):
        kind = f[0][2:]
        index = 5 if kind == "GLL" else 1
        if kind not in ("RMC", "GGA", "GLL", "ZDA") or len(f) <= index:
            return None
        return f[index] or None

    def fixed(f):
        kind = f[0][2:]
        return ((kind == "RMC" and len(f) > 2 and f[2] == "A") or (kind == "GGA" and len(f) > 6 and f[6] not in ("", "0"))
                or (kind == "GLL" and len(f) > 6 and f[6] == "A"))

    start, current = 0, None
    for at, line in enumerate(lines):
        f = fields(line)
        time_field = utc(f)
        if time_field is not None and time_field != current:
            start, current = at, time_field
        if fixed(f):
            break
    else:
        raise ValueError("%s: no epoch with a fix" % nmea)
    with open(path, "wb") as f:
        f.write(b"".join(lines[start:]))
    return path


def interruptible():
    """In a child before its program starts: SIGINT back to its default. A
    test started in the background of a script (CI's, a stress run's)
    inherits SIGINT ignored, and a unit or replay that ignores it is never
    stopped in order."""
    signal.signal(signal.SIGINT, signal.SIG_DFL)


def amber(p):
    """The highlight frame's and the alarm boxes' colour."""
    return p[0] > 200 and 120 < p[1] < 220 and p[2] < 80


# An alarm's or note's box: an amber band across the view (beside the
# data-box column too, 640 pixels), 30 rows high, with a line of text in its
# middle. Rows of the band hold more amber than any menu's or dialog's
# highlight (at most some 400 pixels wide, its frame two rows high); the
# sonar's own oranges carry no blue.
ALARM_FILL = (255, 186, 33)
ALARM_ROW_AMBER = 420
ALARM_BAND_ROWS = 20


def alarm_box(rows):
    """Whether the decoded screen shows an alarm's or note's box: within 34
    rows, ALARM_BAND_ROWS or more hold ALARM_ROW_AMBER pixels of its fill
    or more (every other row looked at)."""
    fr, fg, fb = ALARM_FILL
    full = []
    for y in range(0, len(rows), 2):
        row = rows[y]
        lit = sum(1 for r, g, b in zip(row[0::3], row[1::3], row[2::3])
                  if abs(r - fr) <= 12 and abs(g - fg) <= 12 and abs(b - fb) <= 12)
        full.append(lit >= ALARM_ROW_AMBER)
    window = 17
    return any(sum(full[i:i + window]) * 2 >= ALARM_BAND_ROWS for i in range(max(len(full) - window + 1, 1)))


def within(limit, check, pause=0.5):
    """check()'s first true answer within limit seconds, else None."""
    deadline = time.monotonic() + limit
    while True:
        got = check()
        if got or time.monotonic() >= deadline:
            return got or None
        time.sleep(pause)


def until(what, limit, check, pause=0.5):
    """check()'s first true answer within limit seconds; fails naming what."""
    got = within(limit, check, pause)
    if got is None:
        raise SystemExit("timed out after %d s waiting for %s" % (limit, what))
    return got
