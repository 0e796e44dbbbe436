#!/usr/bin/env python3
"""The super-user switch of the running unit: on the System Status view a run
of cursor presses down (as long as the board description says) followed by
east sets "SMSU" to 1, saves the settings at once and sounds the large fish
tone; the unit, cut off right after that save and started again, opens its
Setup tab with the super-user line. The same run followed by west sets
"SMSU" to 0 with the small fish tone, and after the next start the line is
gone.

The Setup panel is compared with its reviewed pictures in png/
(tests/runtime/core/png_compare.py states the tolerance). Regenerate them
with CORVEL_REGENERATE_PNG=1 ctest -R unit_superuser (from the build
folder), then look at them.

Usage: unit_superuser_test.py <corvel executable> <source dir>
"""
import os
import shutil
import subprocess
import sys
import tempfile

CORVEL, SRC = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import ANSWER_LIMIT, MAIN_MENU, Unit, crop, until, within, write_png  # noqa: E402

# The Setup tab's panel, as wide as its longest line makes it, with room for
# its seventh line.
SETUP_PANEL = (200, 0, 600, 422)
WHOLE_SCREEN = (0, 0, 800, 480)
# The confirming tones at the unit's first pitch (medium), as "unitctl
# buzzer" names them: the large fish tone is 4 bursts, the small one 2; the
# key clicks have pitches of their own.
FISH_TONE = {1: (2090, 4), 0: (1390, 2)}
BAD_CLICK_END_HZ = 990


def superuser_run():
    """The length of the run, from the board description."""
    with open(os.path.join(SRC, "data", "board", "board.txt")) as f:
        for line in f:
            words = line.split("#")[0].split()
            if words[:2] == ["service", "superuser_run"]:
                return int(words[2])
    raise SystemExit("FAIL: board.txt has no service superuser_run")


# Every unit started, so that a failure never leaves one running.
STARTED = []


class Session:
    """One life of the unit on the test's host root."""

    def __init__(self, root, name):
        self.root = root
        env = dict(os.environ, CORVEL_HOST_ROOT=root)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        self.log_path = os.path.join(os.path.dirname(root), name + ".log")
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(os.environ.get("CORVEL_EMULATOR", "").split() + [CORVEL, "quit_sec", "200"],
                                     stdout=self.log, stderr=self.log, env=env)
        STARTED.append(self.proc)
        self.drive = Unit(os.path.join(SRC, "tools", "unitctl"), root)
        until("the control channel", 180, lambda: self.drive.run("wait", "1")[0] == 0, 0.2)
        # The start-up takes keys once the menu task (the last) is up and the
        # state is decided.
        until("the start-up screen", 180,
              lambda: "T_MENU_vMain" in self.text() and "heading for system state" in self.text(), 0.1)

    def text(self):
        with open(self.log_path) as f:
            return f.read()

    def cut(self):
        """Power gone: no orderly shut-down that would save the settings."""
        self.proc.kill()
        self.proc.wait(30)
        self.log.close()

    def fail(self, what):
        print("FAIL:", what)
        print("\n".join(self.text().splitlines()[-30:]))
        self.cut()
        sys.exit(1)


def tones(drive):
    """The pitches of the tones played so far, each once it has ended (a key
    click pressed while one sounds would be merged into it)."""
    code, text = drive.run("buzzer")
    played, sounding = [], None
    for line in text.splitlines() if code == 0 else []:
        words = line.split()
        if words[1:2] == ["start"]:
            sounding = int(words[2])
        elif words[1:2] == ["stop"] and sounding is not None:
            played.append(sounding)
            sounding = None
    return played


def clicks(drive):
    """Bad clicks ended so far: each is a tone pair ending at this pitch."""
    return tones(drive).count(BAD_CLICK_END_HZ)


# Starts of the unit that may find its start-up gone before the keys reach
# System Status (a time-out of the start-up passed between two keys).
START_UP_TRIES = 3


def to_system_status(root, name):
    """A new start, and from its start-up menu to System Status: the
    session there."""
    for attempt in range(1, START_UP_TRIES + 1):
        unit = Session(root, "%s-%d" % (name, attempt))
        drive = unit.drive
        # The menu opens on "Normal" or, without a transducer, on
        # "Simulator"; two steps down reach "System Status" from either. Each
        # step redraws.
        if (drive.start_up_key("menu", lambda: drive.value("CVEW") == 2)
                and drive.start_up_key("south", WHOLE_SCREEN) and drive.start_up_key("south", WHOLE_SCREEN)
                and drive.start_up_key("east", lambda: drive.value("CVEW") == 151 and drive.value("CCST") == 7)):
            return unit
        print("start %d: the start-up timed out before System Status; started again" % attempt, flush=True)
        unit.cut()
    raise SystemExit("FAIL: %d starts timed out before System Status" % START_UP_TRIES)


def switch(root, direction, want, run):
    """From the start-up menu to System Status, then the run and the switch;
    returns once the settings file was written again, then cuts the power."""
    unit = to_system_status(root, "switch-" + direction)
    drive = unit.drive
    settings = os.path.join(root, "usr", "corvel", "nvr_entries.dat")
    before = os.stat(settings).st_mtime_ns
    drive.run("buzzer", "clear")
    # The start-up task takes the keys of this state through the keyboard
    # task: a press before that is answered by nobody, and is pressed again.
    heard = clicks(drive)
    until("the System Status keys", 180,
          lambda: drive.run("key", "south", "100")[0] == 0 and within(10, lambda: clicks(drive) > heard, 0.1), 0)
    for _ in range(run - 1):
        # Each press of the run is answered with the bad click alone.
        heard = clicks(drive)
        drive.key("south", effect=lambda: clicks(drive) > heard)
    if drive.value("SMSU") not in (None, 1 - want):
        unit.fail("the run alone switched SMSU")
    drive.key(direction, effect=lambda: drive.value("SMSU") == want)
    if within(120, lambda: os.stat(settings).st_mtime_ns != before, 0.05) is None:
        unit.fail("the switch was not saved at once")
    hz, bursts = FISH_TONE[want]
    if within(120, lambda: tones(drive).count(hz) >= bursts, 0.1) is None:
        unit.fail("no confirming tone of %d x %d Hz: %s" % (bursts, hz, tones(drive)))
    unit.cut()


def setup_panel(root, name, out):
    """A new start into the normal run, the main menu's Setup tab, its panel
    compared with the reviewed picture name."""
    unit = Session(root, "menu-" + name)
    drive = unit.drive
    drive.key("exit", effect=lambda: drive.value("CCST") == 3, limit=ANSWER_LIMIT)
    drive.menu(MAIN_MENU)
    shot = os.path.join(out, name + "-shot.png")
    got = os.path.join(out, name + ".png")
    want = os.path.join(HERE, "png", name + ".png")

    # The page behind the panel fills in as the readings arrive (the data-box
    # column moves the page and the menu right; the voltage shows): the panel
    # is taken once the readings exist and two shots in a row agree.
    until("the readings behind the menu", 180,
          lambda: all(drive.value(key) is not None for key in ("IVLT", "ITMP", "IDEP")), 0.2)
    drive.settled(shot, SETUP_PANEL, 180, 0.5)

    def matches():
        # The panel is drawn by the view task's next frames, and a loaded
        # unit may show an earlier frame for a while: shot again until the
        # panel matches the reviewed picture; the last shot is kept.
        rows = drive.rows(shot)
        if rows is None:
            return False
        write_png(got, SETUP_PANEL[2], SETUP_PANEL[3], crop(rows, SETUP_PANEL))
        return subprocess.run([os.path.join(HERE, "png_compare.py"), got, want],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    if within(120, matches, 0.3) is None:
        subprocess.run([os.path.join(HERE, "png_compare.py"), got, want])
        unit.cut()
        print("FAIL: %s differs from its reviewed picture (kept in %s)" % (name, out))
        sys.exit(1)
    unit.cut()


def main():
    base = tempfile.mkdtemp(prefix="corvel-superuser-")
    root = os.path.join(base, "root")
    os.makedirs(root)
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
    run = superuser_run()
    try:
        switch(root, "east", 1, run)
        setup_panel(root, "superuser_setup_on", base)
        switch(root, "west", 0, run)
        setup_panel(root, "superuser_setup_off", base)
    finally:
        for proc in STARTED:
            if proc.poll() is None:
                proc.kill()
                proc.wait(30)
    shutil.rmtree(base)
    print("the run of %d with east switched the super-user line on, with west off" % run)


if __name__ == "__main__":
    main()
