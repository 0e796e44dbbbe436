#!/usr/bin/env python3
"""The README's examples, run as a first-time user runs them, against one
unit started on a fresh root.

The commands are taken from README.md itself: every "tools/unitctl" line of
its command list, in order (the quick GPS fix at once after its "wait run"),
then the analog inputs, the remote's hello and
its answer, the GPS replay and the quick fix, AIS switched on in the menu
and its targets listed, and the power key's shut-down; then, on a unit in
ice mode, the way past its ice-mode note, the PC link's handshake, its
questions and their answers, and its settings wipe; the next start on that
root, which opens Quick Setup, and the way out of it; and on a unit without
a transducer, the store demonstration, which EXIT leaves with the boat
moving on.
Each runs through bash as written, from a folder laid out as the
repository is (tools/ and tests/ linked in, var/root linked to the unit's
root), so the README's paths hold as they stand. Each step waits for its
effect (a value through unitctl get, the tool's own answer) and every
command has a bound: no step can hang the test.

Usage: unit_readme_test.py <corvel executable> <source dir>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CORVEL, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import MAIN_MENU, MENU_INSIDE, NO_MENU, StartedUnit, within  # noqa: E402

# The bound of one command; a replay of the GPS recording lasts about 20 s.
COMMAND_LIMIT = 120
# The README's quick GPS fix and the position it gives.
GPS_FILE = "tests/serial/data/gps-02.nmea"
# How long a numbered sentence is waited for before it is sent again (see
# Walk.read_through()).
MARKER_AGAIN_SEC = 10
GPS_LAT = "-3130331 s32 valid"


def readme():
    with open(os.path.join(SRC, "README.md")) as f:
        return f.read()


def command_list(text):
    """The command lines of the README's unitctl list, comments dropped."""
    block = text.split("While the unit runs, `tools/unitctl` talks to it", 1)[1].split("\n\n", 2)[1]
    lines = [line.strip() for line in block.splitlines() if line.strip().startswith("tools/unitctl")]
    return [re.sub(r"\s+#.*$", "", line) for line in lines]


def quoted(text, start):
    """Every `...` example of the README that begins with start."""
    return [m for m in re.findall(r"`([^`]+)`", text) if m.startswith(start)]


class Walk:
    def __init__(self, unit, text):
        self.unit = unit
        self.text = text
        self.home = tempfile.mkdtemp(prefix="corvel-readme-home-")
        for name in ("tools", "tests"):
            os.symlink(os.path.join(SRC, name), os.path.join(self.home, name))
        os.makedirs(os.path.join(self.home, "var"))
        os.symlink(unit.root, os.path.join(self.home, "var", "root"))
        self.env = {k: v for k, v in os.environ.items() if k != "CORVEL_HOST_ROOT"}

    def example(self, line, where="README"):
        """Runs one example as written; its output. The README must hold it."""
        if where == "README" and line not in self.text:
            self.unit.fail("the README no longer holds: " + line)
        try:
            done = subprocess.run(["bash", "-c", line], cwd=self.home, env=self.env, capture_output=True,
                                  text=True, timeout=COMMAND_LIMIT)
        except subprocess.TimeoutExpired:
            self.unit.fail("%r did not end within %d s" % (line, COMMAND_LIMIT))
        if done.returncode != 0:
            self.unit.fail("%r ended with status %d: %s%s" % (line, done.returncode, done.stdout, done.stderr))
        print("ok:", line, "->", " ".join(done.stdout.split())[:70])
        return done.stdout

    def value(self, key, check, what):
        """Waits until get key answers as check wants."""
        self.unit.until(what, COMMAND_LIMIT, lambda: check(self.unit.run("get", key)[1].strip()), 0.2)

    def read_through(self, number):
        """Sends a rate-of-turn sentence with this number on the GPS port
        until the unit shows it ("IROT"): the unit reads a port's sentences
        in order, so everything sent before it has been read (or dropped).
        The sentence is sent again while it is not shown, as it may be
        dropped too."""
        body = "TIROT,%d.0,A" % number
        check = 0
        for c in body.encode():
            check ^= c
        with open(os.path.join(self.home, "marker.nmea"), "w") as f:
            f.write("$%s*%02X\r\n" % (body, check))

        def shown():
            words = self.unit.run("get", "IROT")[1].split()
            return len(words) >= 2 and words[0] == "%d" % number

        def sent_and_shown():
            self.example("tools/nmea_replay.py marker.nmea", where="test")
            return within(MARKER_AGAIN_SEC, shown, 0.2)
        self.unit.until("the replay read through", COMMAND_LIMIT, sent_and_shown, 0)

    def finish(self):
        shutil.rmtree(self.home)


def quick_fix_line(walk, text):
    """The README's quick fix: the recording played faster than in real time."""
    quick = [q for q in quoted(text, "tools/nmea_replay.py ") if GPS_FILE in q and "--rate" in q]
    if len(quick) != 1:
        walk.unit.fail("the README shows no quick fix")
    return quick[0]


def quick_fix(walk, text):
    """The README's quick fix on a unit that has had no position: played into
    the GPS port, then its position read. The position is waited for (a
    loaded unit reads the lines late), but the recording is played once: a
    unit that drops what comes in right after "wait run" never shows it."""
    walk.example(quick_fix_line(walk, text))
    position = GPS_LAT.rsplit(" ", 1)[0]
    walk.value("ILAT", lambda a: a.rsplit(" ", 1)[0] == position, "the quick fix's position")
    answer = walk.example("tools/unitctl get ILAT")
    if answer.split()[:2] != position.split():
        walk.unit.fail("the quick fix's position: %r" % answer)


def float_of(answer):
    words = answer.split()
    return float(words[0]) if len(words) == 3 and words[2] == "valid" else None


def main():
    text = readme()
    unit = StartedUnit(CORVEL, SRC, "corvel-readme-")
    walk = Walk(unit, text)

    # The command list, in its order; the first two wait for the normal run.
    commands = command_list(text)
    if commands[:2] != ["tools/unitctl wait", "tools/unitctl wait run"]:
        unit.fail("the command list does not begin with the two waits: %s" % commands[:2])
    for line in commands:
        if line.endswith("get IDEP"):
            # The depth has a value once the sonar has found the bottom, a
            # few pings after the normal run begins; the example shows one.
            walk.value("IDEP", lambda answer: answer.endswith("valid"), "the depth's first value")
        out = walk.example(line)
        if line == "tools/unitctl wait run":
            # The unit hears its GPS port from the moment the wait returns.
            quick_fix(walk, text)
        if " key " in line and out.strip() != "readers 1":
            unit.fail("%r answered %r, not readers 1" % (line, out))
        if line.endswith("get IDEP") and not out.strip().endswith("valid"):
            unit.fail("%r answered %r" % (line, out))
    for picture in ("screen.png", "a.png"):
        with open(os.path.join(walk.home, picture), "rb") as f:
            if f.read(8) != b"\x89PNG\r\n\x1a\n":
                unit.fail(picture + " is no PNG")
    # The menus the list opened are closed again, EXIT by EXIT.
    def menus_closed():
        if unit.value("CMNU") == 0:
            return True
        unit.run("key", "exit")
        return False
    unit.until("the menus closed", COMMAND_LIMIT, menus_closed, 1)

    # Analog inputs: 2096 on the battery input is 12.60 V; input 2 at 2240
    # about 20.7 C; paddle-wheel pulses give a water speed.
    walk.value("IVLT", lambda a: float_of(a) is not None and abs(float_of(a) - 12.6) < 0.01, "12.60 V")
    walk.example("tools/unitctl adc 2 2240", "the prose")
    walk.value("ITMP", lambda a: float_of(a) is not None and abs(float_of(a) - 20.7) < 0.1, "about 20.7 C")
    walk.example("tools/unitctl paddle 20", "the prose")
    walk.value("ISTW", lambda a: (float_of(a) or 0) > 0, "a water speed")

    # The remote's hello, played until it is answered, and the answer caught:
    # 20 s into its run without a GPS the unit hands the port back to its line
    # hunt, which drops the first line it hears, here perhaps the first hello.
    hello = [line.strip() for line in text.splitlines() if line.strip().startswith("printf '$PQMX102")]
    caught = [line.strip() for line in text.splitlines() if "--capture answer.txt" in line]
    if len(hello) != 1 or len(caught) != 1:
        unit.fail("the README shows no hello and its answer")
    walk.example(hello[0])
    answer = walk.example(caught[0])
    if "$PQMX125,27*" not in answer:
        unit.fail("the hello was not answered: %r" % answer)

    # The GPS: the replay in real time, then the quick fix; both end.
    walk.example("tools/unitctl wait run")
    walk.example("tools/nmea_replay.py " + GPS_FILE)
    # A fix stays "valid" for 4 s after the last sentence that brought it; a
    # loaded machine may look later. The unit had no position before, so the
    # recording's, valid or gone stale since, is the replay's.
    position = GPS_LAT.rsplit(" ", 1)[0]
    walk.value("ILAT", lambda a: a.rsplit(" ", 1)[0] == position, "the replayed position")
    # The quick fix again, as the README gives it once more after the real
    # time replay (that it brings a position on its own is shown after the
    # first "wait run" above); it ends, and the position is the recording's.
    walk.example(quick_fix_line(walk, text))
    answer = walk.example("tools/unitctl get ILAT")
    if answer.split()[:2] != position.split():
        unit.fail("the quick fix's position: %r" % answer)

    # AIS: the recording played brings Accessories > AIS; "Tracking Target"
    # set On there; the recording played again fills the target list.
    ais = "tools/nmea_replay.py tests/serial/data/ais-01.nmea"
    walk.example(ais)
    unit.menu(MAIN_MENU)
    unit.to_tab("Accessories", "east")
    unit.key("south", effect=MENU_INSIDE)       # its line "AIS" framed
    unit.key("east", effect=MENU_INSIDE)        # the AIS menu, "Tracking Target" framed
    unit.key("east", effect=lambda: unit.value("SAIS") == 1)
    unit.menu(NO_MENU)
    # The replay writes the recording at once, faster than a line brings it,
    # and a unit starved by a busy machine drops what its queue cannot hold,
    # as a line without flow control does: the README's replay goes again
    # while fewer than five targets are listed, three times at most. The
    # replay ends when its last sentence is written; a numbered sentence
    # after it says when the unit has read them all.
    for attempt in range(1, 4):
        walk.example(ais)
        walk.read_through(attempt)
        if len(unit.run("ais")[1].splitlines()) >= 5:
            break
    targets = walk.example("tools/unitctl ais")
    if len(targets.splitlines()) < 5:
        unit.fail("the target list holds %d targets" % len(targets.splitlines()))

    # The power key held for over 3 s shuts the unit down in order (status 10).
    walk.example("tools/unitctl key power 4000")
    unit.until("the shut-down", COMMAND_LIMIT, lambda: unit.process.poll() is not None, 0.2)
    if unit.process.returncode != 10:
        unit.fail("the power key's shut-down ended with status %d, not 10" % unit.process.returncode)

    unit.remove_root()

    # A unit in ice mode stops at the ice-mode note ("CVEW" 3) until EXIT;
    # then the PC link on it (no GPS speaks on its port, so the unit hands
    # the port over some 20 s into its run): the handshake said until it is
    # answered, then the settings wipe, which ends the unit with status 10.
    unit = StartedUnit(CORVEL, SRC, "corvel-readme-ice-", settings=["SICE=1"])
    walk.unit = unit
    os.remove(os.path.join(walk.home, "var", "root"))
    os.symlink(unit.root, os.path.join(walk.home, "var", "root"))
    ice = ["tools/unitctl key exit          # past the ice-mode note", "tools/unitctl wait run"]
    if "\n".join("    " + line for line in ice) not in text:
        unit.fail("the README shows no way past the ice-mode note")
    walk.value("CVEW", lambda a: a.split()[:1] == ["3"], "the ice-mode note")
    for line in ice:
        walk.example(line)
    lines = [line.strip() for line in text.splitlines()]
    link = [line for line in lines if line.startswith("printf '#T")]
    linked = [line for line in lines if "--until 1234567890" in line]
    ask = [line for line in lines if line.startswith("printf '#S")]
    asked = [line for line in lines if "--capture ask.txt" in line]
    wipe = [line for line in lines if line.startswith("printf '#WNVR")]
    wiped = [line for line in lines if line == "tools/nmea_replay.py wipe.nmea"]
    if len(link) != 1 or len(linked) != 1 or len(wipe) != 1 or len(wiped) != 1:
        unit.fail("the README shows no PC link handshake and settings wipe")
    if len(ask) != 1 or len(asked) != 1:
        unit.fail("the README shows no PC link questions and their answers")
    walk.example(link[0])
    if "#1234567890" not in walk.example(linked[0]):
        unit.fail("the PC link's handshake was not answered")
    walk.value("CCST", lambda a: a.split()[:1] == ["8"], "PC connect")
    # The questions, each answered in the README's order, the last ("#Q")
    # ending the connection.
    walk.example(ask[0])
    answers = [line.strip() for line in walk.example(asked[0]).splitlines() if line.startswith("#")]
    shown = readme_answers(text)
    if answers != shown:
        unit.fail("the PC link answered %r, the README shows %r" % (answers, shown))
    walk.value("CCST", lambda a: a.split()[:1] == ["3"], "the normal run after #Q")
    # The wipe on a new connection, as the README says.
    walk.example(linked[0])
    walk.value("CCST", lambda a: a.split()[:1] == ["8"], "PC connect again")
    walk.example(wipe[0])
    walk.example(wiped[0])
    unit.until("the end after the settings wipe", COMMAND_LIMIT, lambda: unit.process.poll() is not None, 0.2)
    if unit.process.returncode != 10:
        unit.fail("the settings wipe ended the unit with status %d, not 10" % unit.process.returncode)

    # The next start on the wiped root: Quick Setup opens over the normal run,
    # which "wait run" reports; the README's EXIT closes it for good.
    unit = StartedUnit(CORVEL, SRC, "corvel-readme-ice-", root=unit.root)
    walk.unit = unit
    walk.example("tools/unitctl wait run")
    walk.value("CMNU", lambda a: a.split()[:1] == ["1"], "Quick Setup open")
    walk.example("tools/unitctl key exit              # leaves Quick Setup")
    walk.value("CMNU", lambda a: a.split()[:1] == ["0"], "Quick Setup closed")
    walk.value("CCST", lambda a: a.split()[:1] == ["3"], "the normal run after Quick Setup")
    if unit.power_off() != 10:
        unit.fail("the unit after Quick Setup did not shut down in order")
    unit.remove_root()

    demonstration(walk, text)
    walk.finish()
    print("every README example ran as written")


def readme_answers(text):
    """The answers the README shows for its PC link questions, in order."""
    block = text.split("ask.txt then holds the answers", 1)[1].split("\n\n", 2)[1]
    return [line.strip() for line in block.splitlines() if line.strip().startswith("#")]


def demonstration(walk, text):
    """A unit without a transducer runs the store demonstration ("CCST" 6),
    where "wait run" times out; the README's EXIT leaves the script, and the
    unit stays in the demonstration with the boat moving on."""
    unit = StartedUnit(CORVEL, SRC, "corvel-readme-demo-", args=["fake_transducer"])
    walk.unit = unit
    os.remove(os.path.join(walk.home, "var", "root"))
    os.symlink(unit.root, os.path.join(walk.home, "var", "root"))
    lines = ["tools/unitctl wait                  # the demonstration runs (\"CCST\" 6) about 12 s after the start",
             "tools/unitctl key exit              # leaves the script; \"CCST\" stays 6",
             "tools/unitctl get ILAT              # the boat goes on: another value each second"]
    if "\n".join("      " + line for line in lines) not in text:
        unit.fail("the README shows no way out of the demonstration's script")
    walk.example(lines[0])
    walk.value("CCST", lambda a: a.split()[:1] == ["6"], "the store demonstration")
    if unit.run("wait", "run", "2")[0] == 0:
        unit.fail("wait run returned in the store demonstration")
    walk.example(lines[1])
    first = walk.example(lines[2]).split()[:1]
    walk.value("ILAT", lambda a: a.split()[:1] != first, "the boat moving after EXIT")
    walk.value("CCST", lambda a: a.split()[:1] == ["6"], "the demonstration after EXIT")
    if unit.power_off() != 10:
        unit.fail("the demonstration did not shut down in order")
    unit.remove_root()


if __name__ == "__main__":
    main()
