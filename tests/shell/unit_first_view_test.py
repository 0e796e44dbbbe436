#!/usr/bin/env python3
"""A new unit starts on the DI view, every time. Two tasks act on the view
when the start-up screen goes: the view key task chooses the first view, and
the view task steps on from the screen that went. Their order is up to the
machine, so one start proves little: new units are started again and again
(20 by default, a few at once on roots of their own), each left alone
through its splash, and once both tasks have acted ("CCST" reads the normal
run, the view key task has written the first view and the view task has
taken the start-up screen away, each a line of the log), "CVEW" must name
the DI view.

Usage: unit_first_view_test.py <corvel executable> <source dir> [starts [at once]]
"""
import os
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
STARTS = int(sys.argv[3]) if len(sys.argv) > 3 else 20
AT_ONCE = int(sys.argv[4]) if len(sys.argv) > 4 else 4
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import StartedUnit  # noqa: E402

DI_VIEW = "23"
# The view key task's first view, and the view task's removal of the splash
# (the start-up screen of an untouched start).
FIRST_VIEW_CHOSEN = "s_vWriteView: update CVEW to"
SPLASH_REMOVED = "T_VIEW_bRemoveLayer: view 1 removed"
# One bound for a start on a loaded machine: the splash alone lasts 12 s.
START_LIMIT = 300


def log_has(unit, *texts):
    with open(unit.log_path) as f:
        log = f.read()
    return all(text in log for text in texts)


def first_view(unit):
    """The view the unit settles on after its start."""
    unit.wait_for_control(START_LIMIT)
    code, text = unit.run("wait", "run", str(START_LIMIT))
    if code != 0:
        unit.fail("the unit never ran normally: " + text)
    unit.until("the first view and the start-up screen's removal", START_LIMIT,
               lambda: log_has(unit, FIRST_VIEW_CHOSEN, SPLASH_REMOVED), 0.1)
    return unit.word("CVEW")


def main():
    views = []
    while len(views) < STARTS:
        units = [StartedUnit(CORVEL, SRC, "corvel-first-view-", quit_sec=START_LIMIT * 2)
                 for _ in range(min(AT_ONCE, STARTS - len(views)))]
        for unit in units:
            view = first_view(unit)
            views.append(view)
            if view != DI_VIEW:
                unit.fail("start %d began on view %s, not the DI view %s" % (len(views), view, DI_VIEW))
        for unit in units:
            unit.stop()
            unit.remove_root()
    print("the DI view was the first view in %d of %d starts" % (views.count(DI_VIEW), STARTS))


if __name__ == "__main__":
    main()
