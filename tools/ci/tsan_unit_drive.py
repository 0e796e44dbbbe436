#!/usr/bin/env python3
"""Drives a ThreadSanitizer build of the firmware as a user and the store
demonstration would, and fails on any ThreadSanitizer report, printing each.
tools/ci/tsan-unit.sh builds the firmware and calls this.

The normal run (a fresh finished unit): the PC link connects, asks the
store's use and leaves; a GPS recording (from its first fix, in a loop) and
an AIS recording come in on port 2; VIEW steps through every view, each
taking the sonar cursor keys; the main menu's tabs are walked; the
"Waypoints, Routes, Tracks" window is opened from the Nav tab and moved in;
the power key ends the unit. Then the store demonstration (`fake_transducer`)
runs on its own for CORVEL_TSAN_DEMO_SEC seconds (default 180) and is ended
the same way; it must show at least one photo of its script. Each unit's
root is laid out as ./run.sh lays it out (tools/unit_root.sh: the sonar
simulation's files, the demonstration's photos, the card slots' folder).

A step the unit does not answer within its bound is said and passed over:
the run is for the races of whatever the unit did, and a loaded machine
runs a sanitized unit several times slower. A unit that ends other than by
the power key (a crash, a fatal error) fails the run.

Usage: tsan_unit_drive.py <corvel executable> <source dir> <sonar simulation dir> <photo dir>
"""
import contextlib
import glob
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import genlib  # noqa: E402  (tools/, beside this folder)

CORVEL, SRC, SIM, PHOTOS = genlib.path_args(__doc__[__doc__.index("Usage:"):], 4)
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import MAIN_MENU, NO_MENU, StartedUnit, Unit, amber, within  # noqa: E402

DATA = os.path.join(SRC, "tests", "serial", "data")
DEMO_SEC = int(os.environ.get("CORVEL_TSAN_DEMO_SEC", "180"))
NAV_TAB_LINES = ["Saved Tracks Defaults", "Waypoint Settings", "Current Track", "Waypoints, Routes, Tracks"]
WINDOW_MENU = 13  # "CMNU" while the waypoint window is open
STATE_NORMAL_RUN, STATE_PC_CONNECT, STATE_DEMO = 3, 8, 6
PHOTO_SHOWN = re.compile(r"POS: photo (\S+) shown")
# A sanitized unit starts and answers several times slower than a plain one.
START_LIMIT = 600
STEP_LIMIT = 240
REPORTS = tempfile.mkdtemp(prefix="corvel-tsan-reports-")
# Every report is written to a file of its own process (log_path.<pid>); the
# unit goes on after a report, so one run finds them all.
os.environ["TSAN_OPTIONS"] = ("halt_on_error=0:second_deadlock_stack=1:log_path=%s/report "
                              % REPORTS + os.environ.get("TSAN_OPTIONS", "")).strip()
failures = []


def say(text):
    print("tsan-unit: %s" % text, flush=True)


def new_root(prefix):
    """A new finished unit's root, laid out as ./run.sh lays it out."""
    root = tempfile.mkdtemp(prefix=prefix)
    os.rmdir(root)  # unit_root.sh makes a new unit where no root is
    subprocess.run([os.path.join(SRC, "tools", "unit_root.sh"), root, SRC, SIM, "fresh", PHOTOS], check=True)
    return root


def wait_quietly(unit, process, limit):
    """Until the unit's control channel answers, or its process ended; the
    tool's "no unit" lines of a unit still starting are not printed."""
    def answers():
        with contextlib.redirect_stderr(io.StringIO()):
            return unit.run("wait", "2")[0] == 0
    return within(limit, lambda: process.poll() is not None or answers(), 0.5)


def step(what, fn, *args, **kw):
    """One step of the drive; a step the unit did not answer is said and
    passed over."""
    say(what)
    try:
        return fn(*args, **kw)
    except SystemExit as err:
        say("  not answered: %s" % err)
        return None


def state(unit):
    value = unit.value("CCST")
    return None if value is None else int(value)


def replay(unit, name, *extra):
    """nmea_replay.py playing a file into port 2 until it ends (extra: its
    options); the file is one of tests/serial/data or written into the root."""
    path = name if os.path.isabs(name) else os.path.join(DATA, name)
    args = [sys.executable, os.path.join(SRC, "tools", "nmea_replay.py"), path, "--root", unit.root, *extra]
    process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    unit.companions.append(process)
    return process


def wait_process(process, limit):
    if within(limit, lambda: process.poll() is not None, 0.5) is None:
        process.kill()
        process.wait()
        raise SystemExit("no answer within %d s" % limit)


def pc_link(unit):
    """The PC connects while the port is silent ("#T" until the unit
    answers), asks the store's use and leaves ("#Q" until acknowledged)."""
    def link(lines, answer):
        path = os.path.join(unit.root, "link-%s.txt" % answer)
        with open(path, "w") as f:
            f.write("".join(line + "\r\n" for line in lines))
        wait_process(replay(unit, path, "--loop", "--until", answer), STEP_LIMIT)
    link(["#T"], "1234567890")
    link(["#V", "#I", "#Q"], "ACK")
    unit.until("the normal run after the link", STEP_LIMIT, lambda: state(unit) == STATE_NORMAL_RUN)


def every_view(unit):
    """VIEW until the first view comes round again; in each, the cursor
    keys (the sonar cursor, the zoom, the chart's cursor) and EXIT."""
    first = unit.word("CVEW")
    seen = []
    for _ in range(40):
        now = unit.word("CVEW")
        seen.append(now)
        say("  view %s" % now)
        unit.after_pings(4, limit=STEP_LIMIT)
        for key in ("west", "north", "south", "east"):
            unit.press(key, 150)
        unit.after_pings(2, limit=STEP_LIMIT)
        unit.press("exit", 150)
        unit.press("view", 150)
        if within(STEP_LIMIT, lambda: unit.word("CVEW") != now, 0.2) is None:
            raise SystemExit("VIEW did not change the view from %s" % now)
        if unit.word("CVEW") == first:
            break
    say("  views seen: %s" % " ".join(str(v) for v in seen))


def menus(unit):
    """The main menu's tabs (it opens on Setup) east to the last and back;
    then, on the tab it reopens on (the one shown last), its first lines
    each changed one step and back, as far as the menu takes the keys: a
    setting's notice reaches the pictures."""
    unit.menu(MAIN_MENU)
    for direction in ("east",) * 2 + ("west",) * 2:
        step("  tab %s" % direction, unit.tab, direction)
    unit.menu(NO_MENU)
    unit.menu(MAIN_MENU)
    for key in ("south", "east", "west", "south", "east", "west", "south", "east", "west"):
        unit.press(key, 150)
        unit.after_pings(2, limit=STEP_LIMIT)
    unit.menu(NO_MENU)


def selected_tab(unit):
    """Where the main menu's selected tab begins (x), read across the whole
    width: its amber frame in the strip above the panel. The data boxes of
    a view move the menu right, so its place is not fixed."""
    rows = unit.rows(os.path.join(unit.root, "tab.png"))
    if rows is None:
        return None
    xs = [x for y in range(0, 40, 2) for x in range(0, 800) if amber(rows[y][3 * x:3 * x + 3])]
    return min(xs) if xs else None


def tab_key(unit, direction):
    """One tab east or west; the selected tab's x after it (None: no move)."""
    before = selected_tab(unit)
    unit.press(direction, 150)
    return within(STEP_LIMIT / 8, lambda: (lambda x: x if x != before else None)(selected_tab(unit)), 0.3)


def waypoint_window(unit):
    """The window from the Nav tab's last line, moved in and closed. The
    strip's first tab is Sonar, the Nav tab beside it: west until the strip
    stands or comes round (to its last tab, then east comes round to the
    first), then east once."""
    unit.menu(MAIN_MENU)
    x = selected_tab(unit)
    for _ in range(6):
        now = tab_key(unit, "west")
        if now is None:
            break
        if x is not None and now > x:
            tab_key(unit, "east")
            break
        x = now
    tab_key(unit, "east")
    for _ in NAV_TAB_LINES:
        unit.press("south", 150)
        unit.after_pings(2, limit=STEP_LIMIT)
    unit.set_by_key("east", "the waypoint window", lambda: unit.value("CMNU") == WINDOW_MENU)
    for key in ("south", "south", "east", "exit", "north", "exit"):
        unit.press(key, 150)
    unit.menu(NO_MENU)


def power_off(unit, what):
    status = unit.power_off(limit=STEP_LIMIT)
    if status is None:
        unit.stop()
        failures.append("%s: the power key did not end the unit" % what)
    elif status != 10:
        failures.append("%s: the unit ended with status %s, not by the power key (log %s)"
                        % (what, status, unit.log_path))
    say("%s ended (status %s)" % (what, status))


def normal_run():
    root = new_root("corvel-tsan-normal-")
    unit = StartedUnit(CORVEL, SRC, "corvel-tsan-", quit_sec=3600, root=root)
    say("normal run: started in %s" % root)
    if wait_quietly(unit, unit.process, START_LIMIT) is None or unit.process.poll() is not None:
        unit.fail("the control channel never answered")
    unit.until("the normal run", START_LIMIT, lambda: state(unit) == STATE_NORMAL_RUN)
    step("the PC link", pc_link, unit)
    unit.play(os.path.join(DATA, "gps-02.nmea"), loop=True, steady=True)
    replay(unit, "ais-01.nmea")
    step("a GPS fix", unit.until, "a GPS fix", STEP_LIMIT, lambda: unit.value("ILAT") is not None)
    step("every view", every_view, unit)
    step("the menus", menus, unit)
    step("the waypoint window", waypoint_window, unit)
    power_off(unit, "the normal run")
    return unit


def demonstration():
    root = new_root("corvel-tsan-demo-")
    log_path = root + ".log"
    env = dict(os.environ, CORVEL_HOST_ROOT=root)
    with open(log_path, "w") as log:
        process = subprocess.Popen([CORVEL, "fake_transducer", "quit_sec", "3600"], stdout=log, stderr=log, env=env)
    unit = Unit(os.path.join(SRC, "tools", "unitctl"), root)
    say("store demonstration: started in %s" % root)
    def photos():
        with open(log_path) as f:
            return PHOTO_SHOWN.findall(f.read())
    try:
        wait_quietly(unit, process, START_LIMIT)
        if within(START_LIMIT, lambda: state(unit) == STATE_DEMO or process.poll() is not None, 0.5) is None:
            failures.append("the store demonstration never started (log %s)" % log_path)
        elif process.poll() is None:
            say("the demonstration runs for %d s" % DEMO_SEC)
            within(DEMO_SEC, lambda: process.poll() is not None, 1.0)
            # Its first photo comes some 80 s into the script; a slow unit
            # is given until it comes.
            if process.poll() is None and not photos():
                say("no photo shown yet: waiting for the first")
                within(STEP_LIMIT, lambda: process.poll() is not None or photos(), 1.0)
            shown = photos()
            say("photos shown: %s" % (" ".join(shown) or "none"))
            if not shown:
                failures.append("the store demonstration showed no photo (log %s)" % log_path)
        if process.poll() is None:
            unit.run("press", "power")
            within(STEP_LIMIT, lambda: process.poll() is not None, 0.2)
            if process.poll() is None:
                unit.run("release", "power")
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGINT)
            if within(STEP_LIMIT, lambda: process.poll() is not None, 0.5) is None:
                process.kill()
            process.wait()
    if process.returncode != 10:
        failures.append("the store demonstration ended with status %s, not by the power key (log %s)"
                        % (process.returncode, log_path))
    say("the store demonstration ended (status %s)" % process.returncode)
    return root, log_path


def main():
    start = time.monotonic()
    unit = normal_run()
    demo_root, demo_log = demonstration()
    reports = sorted(glob.glob(os.path.join(REPORTS, "report*")))
    for path in reports:
        with open(path) as f:
            print(f.read(), flush=True)
    count = sum(open(p).read().count("WARNING: ThreadSanitizer") for p in reports)
    say("%d ThreadSanitizer report(s) in %d s" % (count, time.monotonic() - start))
    for text in failures:
        say("FAIL: " + text)
    if count == 0 and not failures:
        for path in (unit.root, demo_root, REPORTS):
            shutil.rmtree(path, ignore_errors=True)
        for path in (unit.log_path, demo_log):
            os.remove(path)
        return 0
    say("the units' logs: %s %s" % (unit.log_path, demo_log))
    return 1


if __name__ == "__main__":
    sys.exit(main())
