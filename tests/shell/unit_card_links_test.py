#!/usr/bin/env python3
"""Cards lead nowhere out of the host root, and a picture that does not load
is not said to be shown. A unit laid out as ./run.sh lays it out, in the
store demonstration ("fake_transducer"), with before its start:

- slot 0 a symbolic link to a card folder outside the root (with
  "POSDemo.txt" and a picture of the script): no card ("CSD0" 0), a
  "host root:" line naming the slot, and nothing on it is used;
- slot 1 a card folder whose first picture of the script (PHOTO28) is no
  picture and whose second (PHOTO16) is a link to a file outside the root:
  a card ("CSD1" 1); the first is logged as failed by the card task and as
  not loaded by the demonstration, never as shown; the link is refused
  ("host root:") and the demonstration's own picture of that name is
  shown instead; the file outside stays as it was.

Usage: unit_card_links_test.py <corvel> <source dir> <sonar playback dir> <photo dir>
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

CORVEL, SRC, SIM, PHOTOS = sys.argv[1:5]
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import StartedUnit  # noqa: E402

POS_STATE = 6
# Failure bounds, never pauses: the first photo comes some 80 s into the
# script (its preamble alone is seven VIEW presses 10 s apart).
START_LIMIT = 300
PLAY_LIMIT = 900
SECRET = "not for a card\n"


def main():
    home = tempfile.mkdtemp(prefix="corvel-cardlinks-")
    root = os.path.join(home, "root")
    outside = os.path.join(home, "outside")
    subprocess.run([os.path.join(SRC, "tools", "unit_root.sh"), root, SRC, SIM, "fresh", PHOTOS], check=True)
    os.makedirs(os.path.join(outside, "card"))
    with open(os.path.join(outside, "card", "POSDemo.txt"), "w") as f:
        f.write("a card outside the root\n")
    shutil.copy(os.path.join(PHOTOS, "PHOTO28.png"), os.path.join(outside, "card"))
    with open(os.path.join(outside, "secret.txt"), "w") as f:
        f.write(SECRET)
    os.symlink(os.path.join(outside, "card"), os.path.join(root, "mnt", "mmc0"))
    slot1 = os.path.join(root, "mnt", "mmc1")
    os.makedirs(slot1)
    with open(os.path.join(slot1, "PHOTO28.png"), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n no picture follows")
    os.symlink(os.path.join(outside, "secret.txt"), os.path.join(slot1, "PHOTO16.png"))

    unit = StartedUnit(CORVEL, SRC, "corvel-cardlinks-", quit_sec=PLAY_LIMIT * 2, root=root,
                       args=["fake_transducer"])

    def log_has(pattern):
        with open(unit.log_path) as f:
            return re.search(pattern, f.read()) is not None

    unit.wait_for_control(START_LIMIT)
    unit.until("the card slots' keys", START_LIMIT,
               lambda: unit.value("CSD0") == 0 and unit.value("CSD1") == 1, 0.5)
    if not log_has(r"host root: %s is a symbolic link: refused" % re.escape(os.path.join(root, "mnt", "mmc0"))):
        unit.fail("no \"host root:\" line for the linked slot 0")
    unit.until("the store demonstration", START_LIMIT, lambda: unit.value("CCST") == POS_STATE, 0.5)

    unit.until("the broken PHOTO28 logged as not loaded", PLAY_LIMIT,
               lambda: log_has(r"POS: photo PHOTO28\.PNG (not loaded|shown)"), 0.5)
    if log_has(r"POS: photo PHOTO28\.PNG shown"):
        unit.fail("the broken PHOTO28 was said to be shown")
    if not log_has(r"card task: picture /mnt/mmc1/PHOTO28\.png is no PNG .*: not loaded"):
        unit.fail("the card task did not say which picture failed and why")

    unit.until("PHOTO16, from the demonstration's own folder", PLAY_LIMIT,
               lambda: log_has(r"POS: photo PHOTO16\.PNG (not loaded|shown)"), 0.5)
    if not log_has(r"host root: %s is a symbolic link: refused" % re.escape(os.path.join(slot1, "PHOTO16.png"))):
        unit.fail("no \"host root:\" line for the linked PHOTO16")
    if not log_has(r"POS: photo PHOTO16\.PNG shown"):
        unit.fail("the demonstration's own PHOTO16 was not shown")
    if log_has(r"POSDemo\.txt: the demonstration restarts"):
        unit.fail("the card outside the root restarted the demonstration")
    with open(os.path.join(outside, "secret.txt")) as f:
        if f.read() != SECRET:
            unit.fail("the file outside the root changed")
    unit.stop()
    unit.remove_root()
    shutil.rmtree(home, ignore_errors=True)
    print("linked slot refused (no card), linked picture refused, broken picture not shown")


if __name__ == "__main__":
    main()
