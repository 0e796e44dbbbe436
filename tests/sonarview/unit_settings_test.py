#!/usr/bin/env python3
"""The sonar settings a user or a PC program sets, in the whole unit
(transducer 15, open water), through two restarts and a restore of the
defaults:

- "DI Pings" takes "DI": with the digital depth source "Auto", a PC program
  writes "SDIP" 1 and it stays 1, also after a restart.
- A stored "High Start Frequency" ("SCHL") of 191 kHz, written by a PC
  program, survives two restarts: the start's notices of the ice cone angle
  and the rejection step do not replace it.
- After "Restore Defaults", chosen by keys in the Setup tab, VIEW steps
  through the views of a new unit, and no more.

The settings go over the PC link on port 2 ('#s' lines), as a PC program
writes them. Each check waits until the history task has handled every
notice that came before: it answers a new 2-D DODID type ("SCFT", with 2-D
DODID on) with its copy in "SCMS", and its mailbox is handled in order.
While the PC is connected ("CCST" 8) the keys belong to the connection:
'#Q' ends it before the keys are pressed.

Usage: unit_settings_test.py <corvel executable> <source dir>
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(SRC, "tests", "serial"))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
import unit_drive  # noqa: E402
import unit_peer  # noqa: E402
from unit_peer import Unit, check  # noqa: E402

unit_peer.configure(CORVEL, SRC)
ACK = b"#ACK\n\r"
# The 2-D DODID types of transducer 15 ("High", "High (455 kHz)").
TYPES_OF_15 = (13, 17)
HIGH_START_KHZ = 191
NORMAL_RUN = 3
# The main menu's Setup tab without a GPS, top down, and the confirmation
# box of "Restore Defaults" (x, y, width, height).
SETUP_LINES = ["Demonstration", "Units - Depth", "Units - Temp", "User Mode", "Language", "Restore Defaults"]
CONFIRM_BOX = (190, 172, 420, 135)


def write(u, key, value):
    """One setting over the PC link, as a PC program writes it."""
    answer = u.ask(b"#s%s0x%08X\r" % (key.encode(), value), ACK, 30)
    check(ACK in answer, "#s%s %d answered %r" % (key, value, answer))


def history_caught_up(u, what):
    """Waits until the history task has handled every notice before now: a
    new 2-D DODID type is answered with its copy in "SCMS". The PC link
    stays connected."""
    u.connect()
    new = TYPES_OF_15[1] if u.get("SCFT") == TYPES_OF_15[0] else TYPES_OF_15[0]
    write(u, "SCFT", new)
    if unit_drive.within(120, lambda: u.get("SCMS") == new, 0.1) is None:
        u.fatal("%s: the history task never answered the DODID type %d" % (what, new))


def disconnect(u):
    """'#Q' ends the PC connection (the keys belong to it meanwhile): back to
    the normal run."""
    answer = u.ask(b"#Q\r", ACK, 30)
    check(ACK in answer, "#Q answered %r" % answer)
    if not u.wait_state(NORMAL_RUN):
        u.fatal("the unit never came back from the PC connection")


def on_display(keys):
    """The view on display, None before the first one is."""
    view = keys.value("CVEW")
    return view if view is not None and 0 < view < 0x80000000 else None


def rotation(keys):
    """The views VIEW steps through, each press waiting for "CVEW" to move,
    until one comes again; turned to begin at the lowest, so that two
    rotations compare whatever view they began at. The view on display
    when it starts may be none of them (a restore passes through a view
    that VIEW then leaves for good): the round is the views from the one
    that came again."""
    # Until the first view is drawn "CVEW" names none (-2, read unsigned).
    views = [int(unit_drive.until("a view on display", 180, lambda: on_display(keys), 0.2))]
    while True:
        now = keys.value("CVEW")
        keys.key("view", 100, effect=lambda: keys.value("CVEW") not in (None, now))
        view = int(keys.value("CVEW"))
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

    disconnect(u)
    keys = unit_drive.Unit(os.path.join(SRC, "tools", "unitctl"), u.root)
    restore_defaults(keys)
    history_caught_up(u, "after the restore")
    check(u.get("SVSS") == 0, "after the restore \"Split Sonar View\" reads %r" % u.get("SVSS"))
    disconnect(u)
    reset_unit = standing_rotation(keys)
    check(reset_unit == new_unit, "after the restore VIEW steps through %s, a new unit through %s"
          % (reset_unit, new_unit))
    u.stop()
    unit_peer.report()


main()
