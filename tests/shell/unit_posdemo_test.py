#!/usr/bin/env python3
"""The store demonstration of a unit laid out as ./run.sh lays it out
(tools/unit_root.sh, with the build's photos), started with
"fake_transducer" so that it runs the demonstration:

- every photo the built-in script names is in the unit's photo folder, in
  the one form the card task loads (800 x 480, 8-bit RGB), found as the
  PHOTO command looks for it (the name upper-cased, any letter case on
  file): this covers the whole script without playing it in real time;
- a card with "POSDemo.txt" put in while the demonstration runs restarts it
  (the card task tells the slot's change, the keyboard task restarts);
- after that restart the script plays on, through its preamble, to its
  first photos, each shown on the screen as drawn, with no script error.

Usage: unit_posdemo_test.py <corvel> <source dir> <sonar playback dir> <photo dir>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CORVEL, SRC, SIM, PHOTOS = sys.argv[1:5]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import StartedUnit, crop, decode_png, differs  # noqa: E402

SCRIPT = os.path.join(SRC, "data", "posdemo", "english.txt")
PHOTO_FOLDER = os.path.join("usr", "corvel", "posphoto", "480_800")
POS_STATE = 6
# How many photos are played in real time: the first two come some 80 s
# after a restart (seven VIEW presses 10 s apart, then the chapter's
# start); the script's later photos are checked on file only.
PLAYED = 2
# Failure bounds, never pauses: a restart's preamble alone takes 70 s of
# the unit's time, which a loaded machine stretches.
START_LIMIT = 300
PLAY_LIMIT = 900
# The exit note stands over the photo's bottom rows.
ABOVE_NOTE = (0, 0, 800, 436)
RESTARTED = "POSDemo.txt: the demonstration restarts"
SHOWN = re.compile(r"POS: photo (\S+) shown")
# The demonstration's own log lines (not the kernel's "SEMA_TIMER_POS: ...").
POS_LINE = re.compile(r"\bPOS: ")


def script_photos():
    names = []
    with open(SCRIPT) as f:
        for line in f:
            words = line.split()
            if len(words) >= 2 and words[0].upper() == "PHOTO" and words[1].upper() != "OFF":
                names.append(words[1])
    return names


def installed(root, name):
    """The file the PHOTO command finds for name, None without one."""
    folder = os.path.join(root, PHOTO_FOLDER)
    for entry in os.listdir(folder) if os.path.isdir(folder) else ():
        if entry.upper() == name.upper():
            return os.path.join(folder, entry)
    return None


def log_text(unit):
    with open(unit.log_path) as f:
        return f.read()


def script_errors(unit):
    """The demonstration's log lines other than its photos and restarts:
    each is a script error it stopped at."""
    return [line for line in log_text(unit).splitlines()
            if POS_LINE.search(line) and not SHOWN.search(line) and RESTARTED not in line]


def main():
    root = tempfile.mkdtemp(prefix="corvel-posdemo-")
    os.rmdir(root)  # unit_root.sh makes a new unit where no root is
    subprocess.run([os.path.join(SRC, "tools", "unit_root.sh"), root, SRC, SIM, "fresh", PHOTOS], check=True)

    names = script_photos()
    if not names:
        raise SystemExit("no PHOTO line in " + SCRIPT)
    for name in names:
        path = installed(root, name)
        if path is None:
            raise SystemExit("%s, named by the built-in script, is not in the unit's %s" % (name, PHOTO_FOLDER))
        try:
            size = decode_png(path)[:2]
        except ValueError as err:
            raise SystemExit("%s: %s" % (name, err))
        if size != (800, 480):
            raise SystemExit("%s is %dx%d, not the screen's 800x480" % (name, *size))
    print("the %d photos of the script are in the unit's photo folder" % len(set(n.upper() for n in names)))

    unit = StartedUnit(CORVEL, SRC, "corvel-posdemo-", quit_sec=PLAY_LIMIT * 2, root=root,
                       args=["fake_transducer"])
    unit.wait_for_control(START_LIMIT)
    unit.until("the store demonstration", START_LIMIT, lambda: unit.value("CCST") == POS_STATE, 0.5)
    # "SDBV" comes with the script's start: the demonstration runs.
    unit.until("the demonstration's script to start", START_LIMIT, lambda: unit.value("SDBV") is not None, 0.5)
    unit.until("the card slot's key", START_LIMIT, lambda: unit.value("CSD0") == 0, 0.5)

    # The card comes in whole, as a mounted card does: the folder is made
    # beside the slot and moved in, so that the slot never shows a card
    # without its file.
    card = os.path.join(root, "mnt", "card-being-made")
    os.makedirs(card)
    with open(os.path.join(card, "POSDemo.txt"), "w") as f:
        f.write("any text: the unit does not read it\n")
    os.rename(card, os.path.join(root, "mnt", "mmc0"))
    unit.until("the card in slot 0", START_LIMIT, lambda: unit.value("CSD0") == 1, 0.2)
    unit.until("the restart for the card's POSDemo.txt", START_LIMIT, lambda: RESTARTED in log_text(unit), 0.2)
    shown_before = len(SHOWN.findall(log_text(unit)))
    pictures = {}

    # The script after the restart: each of its first photos shown, then
    # seen on the screen (while the log names it the newest photo: a slow
    # unit may have moved on to the next, which is then the one to see).
    for count in range(1, PLAYED + 1):
        unit.until("photo %d of the script" % count, PLAY_LIMIT,
                   lambda: script_errors(unit) or len(SHOWN.findall(log_text(unit))) >= shown_before + count, 0.5)
        if script_errors(unit):
            break

        def on_screen():
            newest = SHOWN.findall(log_text(unit))[-1]
            if newest not in pictures:
                pictures[newest] = crop(decode_png(installed(root, newest))[2], ABOVE_NOTE)
            rows = unit.rows(os.path.join(root, "photo.png"))
            return rows is not None and differs(crop(rows, ABOVE_NOTE), pictures[newest]) < 0.01
        unit.until("the photo on the screen", PLAY_LIMIT, lambda: script_errors(unit) or on_screen(), 0.3)
    errors = script_errors(unit)
    if errors:
        unit.fail("the demonstration stopped: " + errors[0])
    shown = SHOWN.findall(log_text(unit))
    unit.stop()
    unit.remove_root()
    shutil.rmtree(root, ignore_errors=True)
    print("the card restarted the demonstration; then it showed %s with no error" % ", ".join(shown[shown_before:]))


if __name__ == "__main__":
    main()
