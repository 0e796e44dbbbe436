#!/usr/bin/env python3
"""The sonar settings a user or a PC program sets, in the whole unit
(transducer 15, open water), through two restarts and a restore of the
defaults:

- "DI Pings" takes "DI": with the digital depth source "Auto", a PC program
  writes "SDIP" 1 and it stays 1, also after a restart.
- A stored "High Start Frequency" ("SCHL") of 191 kHz, written by a PC
  program, survives two restarts: the start's notices of the ice cone angle
  and the rejection step do not replace it.
- After "Restore Defaults", chosen by keys in the Setup tab (after a change
  of transducer and back), VIEW steps through the views of a new unit, and
  no more; the imaging DODID bands are a new unit's; and the cursor key
  opens the sonar cursor in the view the restore shows, and in view 21.

The settings go over the PC link on port 2 ('#s' lines, sonar_pc), as a PC
program writes them; each check waits until the history task has handled
every notice that came before.

Usage: unit_settings_test.py <corvel executable> <source dir>
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tests", "serial"))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unit_drive  # noqa: E402
import unit_peer  # noqa: E402
from sonar_pc import disconnect, history_caught_up, write  # noqa: E402
from unit_peer import Unit, check  # noqa: E402

unit_peer.configure(CORVEL, SRC)
HIGH_START_KHZ = 191
# The main menu's Setup tab without a GPS, top down, and the confirmation
# box of "Restore Defaults" (x, y, width, height).
SETUP_LINES = ["Demonstration", "Units - Depth", "Units - Temp", "User Mode", "Language", "Restore Defaults"]
CONFIRM_BOX = (190, 172, 420, 135)
# The imaging DODID bands, down-looking then side-looking (kHz; 1200 kHz
# in MHz).
IMAGING_BANDS = ["SC2L", "SC2U", "SC4L", "SC4U", "SC8L", "SC8U", "SC1L", "SC1U",
                 "SCBL", "SCBU", "SCEL", "SCEU", "SCFL", "SCFU", "SCAL", "SCAU"]


def rotation(keys):
    """The views VIEW steps through, each press waiting for "CVEW" to move,
    until one comes again; turned to begin at the lowest, so that two
    rotations compare whatever view they began at. The view on display
    when it starts may be none of them (a restore passes through a view
    that VIEW then leaves for good): the round is the views from the one
    that came again."""
    # Until the first view is drawn "CVEW" names none (-2, read unsigned).
    views = [unit_drive.until("a view on display", 180, keys.shown_view, 0.2)]
    while True:
        view = keys.next_view()
        if view in views:
            views = views[views.index(view):]
            break
        views.append(view)
        if len(views) > 30:
            raise SystemExit("VIEW never came back to a view it showed: %s" % views)
    at = views.index(min(views))
    return views[at:] + views[:at]


def standing_rotation(keys):
    """rotation() once two rounds in a row agree, with sonar frames between
    them: the views of the transducer are offered a moment after a start or
    a restore (on a loaded machine the first round after a start lacked two
    of them), and a round taken meanwhile would compare a unit half set up.
    A round takes a fraction of a second; the frames between two rounds let
    the sonar's tasks run on."""
    rounds = [rotation(keys)]
    while len(rounds) < 6:
        keys.after_pings(10)
        rounds.append(rotation(keys))
        if rounds[-1] == rounds[-2]:
            if len(rounds) > 2:
                print("the views stood after %d rounds: %s" % (len(rounds), rounds), flush=True)
            return rounds[-1]
    raise SystemExit("VIEW never went the same round twice: %s" % rounds)


def restore_defaults(keys):
    """Setup tab, "Restore Defaults", EAST, and EAST again for "Yes"."""
    keys.menu(unit_drive.MAIN_MENU)
    keys.to_tab("Setup", "east", unit_drive.TAB_LEFT_NO_GPS)
    keys.menu_line("Restore Defaults", SETUP_LINES)
    keys.key("east", effect=CONFIRM_BOX)
    keys.key("east", effect=lambda: keys.value("CMNU") == unit_drive.NO_MENU)


def bands(u):
    return {key: u.get(key) for key in IMAGING_BANDS}


def to_view(keys, view):
    """VIEW until the view shows."""
    for _ in range(30):
        if keys.shown_view() == view or keys.next_view() == view:
            return
    raise SystemExit("VIEW never reached view %d" % view)


def cursor_key(u, keys):
    """EAST in the view on display: the history task takes it and opens the
    sonar cursor ("ICAC"); EXIT closes it again. No VIEW first: a view
    without the sonar cursor on the way would register the key anew."""
    view = keys.shown_view()
    owner = keys.press("east")
    check(owner == u.get("TSMG"), "in view %d the cursor key went to mailbox %r, not the history task's %r"
          % (view, owner, u.get("TSMG")))
    if unit_drive.within(unit_drive.ANSWER_LIMIT, lambda: keys.value("ICAC") == 1, 0.1) is None:
        u.fatal("in view %d the cursor key opened no sonar cursor" % view)
    keys.key("exit", 100, effect=lambda: keys.value("ICAC") == 0)


def logged(u, since, *lines):
    """Waits until the log, from since on, holds the lines in their order."""
    def found():
        with open(u.root + ".log", "rb") as f:
            f.seek(since)
            text = f.read()
        at = 0
        for line in lines:
            at = text.find(line, at)
            if at < 0:
                return False
        return True
    if unit_drive.within(unit_drive.ANSWER_LIMIT, found, 0.2) is None:
        u.fatal("the log never showed %s" % b" then ".join(lines))


def restart(u, what):
    u.stop()
    u = Unit("sonar-settings", u.root)
    u.start_normal()
    history_caught_up(u, what)
    return u


def main():
    u = Unit("sonar-settings")
    u.start_normal()
    keys = unit_drive.Unit(os.path.join(SRC, "tools", "unitctl"), u.root)
    new_unit = standing_rotation(keys)
    print("a new unit's views:", new_unit)
    new_bands = bands(u)

    u.connect()  # the PC connection
    write(u, "SDDS", 0)  # "Digital Depth Source" "Auto": "DI Pings" offers "DI"
    write(u, "SDIP", 1)
    write(u, "SCHL", HIGH_START_KHZ)
    history_caught_up(u, "after the writes")
    check(u.get("SDIP") == 1, "\"DI Pings\" reads %r after \"DI\" was chosen" % u.get("SDIP"))
    check(u.get("SCHL") == HIGH_START_KHZ, "\"High Start Frequency\" reads %r" % u.get("SCHL"))

    for start in ("the first restart", "the second restart"):
        u = restart(u, start)
        check(u.get("SCHL") == HIGH_START_KHZ, "%s: \"High Start Frequency\" reads %r, stored %d"
              % (start, u.get("SCHL"), HIGH_START_KHZ))
        check(u.get("SDIP") == 1, "%s: \"DI Pings\" reads %r, stored 1" % (start, u.get("SDIP")))

    # A transducer change and back writes those transducers' bands.
    for transducer in (18, 15):
        write(u, "SSTS", transducer)
        history_caught_up(u, "after transducer %d" % transducer)
    disconnect(u)
    keys = unit_drive.Unit(os.path.join(SRC, "tools", "unitctl"), u.root)
    since = os.path.getsize(u.root + ".log")
    restore_defaults(keys)
    logged(u, since, b"sonar settings and keys restored")
    # The ping task writes its settings' defaults (after a pause of 2 s) and
    # hears of them: its log names the restore's priority (2), then the last
    # key it hears of. The history task closes the sonar cursor at every
    # notice of the view or its split, and the restore's notices reach it
    # for a while after its log line: the cursor key waits for the ping
    # task's defaults, and for sonar frames after them.
    logged(u, since, b"update SDIF & SSIF to SSSF with priority 2", b"got SCJE (SI local chirp)")
    keys.after_pings(10)
    # In the view the restore leaves (its first), then in view 21.
    cursor_key(u, keys)
    to_view(keys, 21)
    cursor_key(u, keys)
    history_caught_up(u, "after the restore")
    check(u.get("SVSS") == 0, "after the restore \"Split Sonar View\" reads %r" % u.get("SVSS"))
    check(bands(u) == new_bands, "after the restore the imaging bands are %s, a new unit's %s" % (bands(u), new_bands))
    disconnect(u)
    reset_unit = standing_rotation(keys)
    check(reset_unit == new_unit, "after the restore VIEW steps through %s, a new unit through %s"
          % (reset_unit, new_unit))
    u.stop()
    unit_peer.report()


main()
