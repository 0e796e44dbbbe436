#!/usr/bin/env python3
"""The running unit navigates a recorded GPS: no "Nav" tab before a receiver
talks; then gps-02.nmea is played into port 2 one epoch a second (from its
first fix, in a loop) and the tab
appears with its defaults, the current-track log grows by 6 bytes a point,
and a 10 m drift alarm (set through the menu keys in the advanced user mode)
raises its box and the off-course tones until EXIT.

The Nav tab's box and the alarm box are compared with the reviewed pictures
in png/ (at most 1 % of the pixels off by more than 24 in a channel: the
menu's pixels do not depend on the sonar behind it). Regenerate them with
  CORVEL_REGENERATE_PNG=1 ctest -R unit_nav_test
(run from the build folder), then look at them before committing.

Usage: unit_nav_test.py <corvel executable> <source dir>
"""
import os
import sys
import time

CORVEL, SRC = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
PNG_DIR = os.path.join(HERE, "png")
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import (MAIN_MENU, MENU_INSIDE, NO_MENU, SETUP_LINES_GPS, TAB_LEFT_ADVANCED, StartedUnit,  # noqa: E402
                        alarm_box, decode_png, differs, within, write_png)

# Regions compared: the main menu's box (Nav tab), the alarm box's strip.
NAV_TAB_BOX = (198, 0, 402, 258)   # x, y, width, height
ALARM_STRIP = (0, 0, 800, 34)


def main():
    unit = StartedUnit(CORVEL, SRC, "corvel-nav-")
    root, run, fail, stop = unit.root, unit.run, unit.fail, unit.stop
    value, until = unit.word, unit.until
    drive = unit
    unit.wait_for_control()

    def key(name, effect=MENU_INSIDE, alarm=False):
        """A key in the open menu, waiting for the menu's picture inside its
        panel (the sonar scrolls at its sides), or the given effect, to
        answer it; with alarm, a key that acknowledges the alarm shown."""
        try:
            drive.key(name, effect=effect, alarm=alarm)
        except SystemExit as err:
            fail(str(err))

    def menu(want):
        try:
            drive.menu(want)
        except SystemExit as err:
            fail(str(err))

    shots = [0]

    def shot():
        shots[0] += 1
        path = os.path.join(root, "shot%d.png" % shots[0])
        if run("shot", path)[0] != 0:
            fail("no screen shot")
        return decode_png(path)

    def settled(region, limit):
        """The region once two shots in a row agree (a loaded unit may still
        be drawing it)."""
        shots[0] += 1
        try:
            return drive.settled(os.path.join(root, "shot%d.png" % shots[0]), region, limit)
        except SystemExit as err:
            fail(str(err))

    def compare(name, region, limit=180):
        """The region against the reviewed picture once it settled; settled
        again until it matches, as it may settle on the picture before the
        one the last key or reading asked for. limit bounds the failure."""
        path = os.path.join(PNG_DIR, name)
        if os.environ.get("CORVEL_REGENERATE_PNG"):
            os.makedirs(PNG_DIR, exist_ok=True)
            write_png(path, region[2], region[3], settled(region, limit))
            print("wrote", path)
            return
        _, _, want = decode_png(path)
        got, share = [None], [1.0]

        def matches():
            got[0] = settled(region, limit)
            share[0] = differs(got[0], want)
            return share[0] <= 0.01
        if within(limit, matches, 0.2) is None:
            write_png(os.path.join(root, "got-" + name), region[2], region[3], got[0])
            fail("%s: %.1f %% of the pixels differ (picture kept in %s)" % (name, 100 * share[0], root))

    # No key while the start-up screen may still be up: once it has gone,
    # EXIT would step the view back and the menus below would open over
    # another view than their reviewed pictures.
    until("the normal run", 180, lambda: value("CCST") == "3" and int(value("CVEW") or 0) >= 20)
    if value("QTTG") is not None:
        fail("the navigation data boxes exist before any receiver talked")

    unit.play(os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea"), loop=True, steady=True)
    until("the GPS detection", 180, lambda: value("QTTG") is not None)
    until("a fix", 180, lambda: value("IPFI") not in (None, "0"))

    # The Nav tab: the main menu opens on the Setup tab; the Nav tab is
    # left of it. The menu is closed by "CMNU", never by a counted EXIT: an
    # EXIT with no menu open steps the view, and the chart views the GPS
    # brought are then in the round.
    # The tab is told by its icon: the menu's lines change by themselves
    # (the distance and speed units come in with the GPS) and would pass
    # for the move.
    menu(MAIN_MENU)
    try:
        drive.set_by_key("west", "the Nav tab", drive.nav_tab_shown)
    except SystemExit as err:
        fail(str(err))
    compare("nav_tab.png", NAV_TAB_BOX)
    menu(NO_MENU)

    track = os.path.join(root, "usr", "corvel", "cr_track", "track.2")
    until("the current-track log", 180, lambda: os.path.exists(track) and os.path.getsize(track) > 0)
    first = os.path.getsize(track)
    until("the log to grow", 180, lambda: os.path.getsize(track) > first + 12)
    grown = os.path.getsize(track) - first
    if grown % 6 != 0:
        fail("the log grew by %d bytes, not whole points of 6" % grown)

    # The advanced user mode (Setup tab, User Mode), then the Alarms tab left
    # of the sonar and Nav tabs; the Drift Alarm is its third line. The main
    # menu opens on the tab shown last, the Nav tab, right of which is Setup.
    menu(MAIN_MENU)
    try:
        drive.to_tab("Setup", "east")
        drive.menu_line("User Mode", SETUP_LINES_GPS)
        drive.set_by_key("east", "the advanced user mode", lambda: drive.value("CUSR") == 2)
    except SystemExit as err:
        fail(str(err))
    key("exit")
    try:
        drive.to_tab("Alarms", "west", TAB_LEFT_ADVANCED)
    except SystemExit as err:
        fail(str(err))
    for _ in range(3):
        key("south")
    run("buzzer", "clear")

    # The navigation task anchors the alarm at the boat's fix as it takes
    # the new distance ("IDLT", "IDLN"). A fix gone stale on a starved unit
    # (4 s without a sentence) gets its "GPS Fix Required" note instead and
    # no anchor, and no drift alarm follows: the slider then goes back to
    # Off and to 10 m again once the fix is back (three times at most).
    def anchored():
        return run("get", "IDLT")[0] == 0 and run("get", "IDLN")[0] == 0

    for _ in range(3):
        try:
            drive.set_by_key("east", "the drift alarm at 10 m",
                             lambda: abs((drive.value("CNDA") or 0) - 10.0) <= 0.01, 15)
        except SystemExit:
            fail("the keys did not set the drift alarm to 10 m (CNDA %s)" % value("CNDA"))
        if within(60, anchored, 1.0):
            break
        print("the drift alarm found no fresh fix to anchor on: set again", flush=True)
        until("the fix back", 180, lambda: value("IPFI") not in (None, "0"))
        try:
            drive.set_by_key("west", "the drift alarm off", lambda: (drive.value("CNDA") or 0) == 0, 15)
        except SystemExit:
            fail("the keys did not set the drift alarm off (CNDA %s)" % value("CNDA"))
    else:
        fail("the drift alarm found no fix to anchor on three times")
    menu(NO_MENU)

    def box():
        """The alarm's box over the view: as wide as the view's pane, so over
        a split view (an EXIT that no alarm took steps the view) narrower
        than the screen."""
        return alarm_box(shot()[2])

    # An EXIT that closed the menu as the alarm came up acknowledges it (the
    # alarm task takes that press): the alarm comes back when the looped
    # recording next passes the point where it was set, a loop (74 s) or
    # more later on a loaded unit.
    until("the drift alarm box", 300, box, 1.0)
    compare("drift_alarm.png", ALARM_STRIP)
    until("the off-course tones", 120, lambda: pulse(400, durations(run("buzzer")[1])), 0.5)
    tones = durations(run("buzzer")[1])
    if not pulse(150, tones) or not pulse(400, tones):
        fail("tones of %s ms, not the 150 and 400 ms pulses" % sorted(tones))
    # The alarm repeats its pulses well within 3 s; a key click that sounds
    # late is a shorter pulse and no sign of the alarm. A starved tone task
    # may still end the pulse it had begun before the acknowledgement
    # reached it, so the first window may hold one pulse; the second must
    # be quiet. The recording plays in a loop: once a loop the boat passes
    # the point where the alarm was set, inside its radius, and leaves it
    # again, and the alarm is raised anew, with its box. Tones with the box back are that new alarm, and
    # it is acknowledged in turn (three times at most); tones without the
    # box are the failure.
    def acknowledge():
        """EXIT for the alarm shown, until the alarm task took it or no box
        is left to acknowledge: a starved alarm task may take the keys a
        moment after its box is drawn, and a press before that went to the
        view (and stepped it)."""
        talr = int(value("TALR"))

        def taken():
            try:
                return drive.press("exit", alarm=True) == talr or not box()
            except SystemExit as err:
                fail(str(err))
        until("the alarm task to take EXIT", 120, taken, 0.5)
        until("the alarm box to go", 60, lambda: not box(), 0.2)

    for _ in range(3):
        acknowledge()
        for window in range(2):
            run("buzzer", "clear")
            time.sleep(3)
            after = durations(run("buzzer")[1])
            if not (pulse(150, after) or pulse(400, after)):
                break
        else:
            # A new alarm's box is drawn by the view task's next frames, which
            # a loaded unit may show after its first tones.
            if within(30, box, 0.5):
                print("the drift alarm was raised again after EXIT: acknowledged again", flush=True)
                continue
            fail("the alarm's tones go on after EXIT: %s ms" % sorted(after))
        break
    else:
        fail("the drift alarm came back after each of three acknowledgements")
    stop()
    unit.remove_root()
    print("nav tab, track log (%d bytes in the wait), drift alarm and its tones as expected" % grown)


def pulse(ms, tones):
    """Whether a pulse of about ms milliseconds sounded: the host's timer
    ends a pulse on its next tick, a few ms late on a busy machine; the
    key clicks are shorter pulses beside them."""
    return any(ms <= t <= ms + 15 for t in tones)


def durations(text):
    """The lengths in ms of the buzzer's pulses, from its start/stop lines."""
    out, started = set(), None
    for line in text.splitlines():
        words = line.split()
        if len(words) >= 2 and words[1] == "start":
            started = int(words[0])
        elif len(words) >= 2 and words[1] == "stop" and started is not None:
            out.add(int(words[0]) - started)
            started = None
    return out


main()
