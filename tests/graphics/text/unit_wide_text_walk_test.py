#!/usr/bin/env python3
"""The running unit set to Korean ("SLNG" 23, a 16-bit language) in the
custom user mode, both chart instrument views shown and gps-02.nmea looping
into its GPS port from its first fix, walked by keys as a new user would:
 1. VIEW round every view offered, back to the first; in each, its express
    menu opened and walked down every line and round to the first.
 2. The main menu: every tab, each walked down every line and back to its
    tab row.
 3. The "Waypoints, Routes, Tracks" window from the Nav tab's last line: a
    new waypoint's dialog walked to Save, the new row's menu walked down
    its lines to Grid, which lays the trolling grid round the waypoint;
    the window left, the grid and its labels shown in the Track view.
The firmware under test is the test tree's, built with AddressSanitizer: a
text read past its end ends the unit with a report. The pass is a unit that
answered every key, shuts down in order at the power key (status 10), and
left no sanitizer report in its log.

With CORVEL_KEEP_SCREENS=<folder> a shot of every view, express menu and
tab is kept there for review by eye.

Usage: unit_wide_text_walk_test.py <corvel executable> <nav_fixture executable> <source dir>
"""
import os
import shutil
import subprocess
import sys
import tempfile

SRC = sys.argv[3]
sys.path.insert(0, os.path.join(SRC, "tests", "navscreens"))
from unit_nav_window_test import GPS, WINDOW_MENU  # noqa: E402
from unit_nav_walk_test import Walk, new_waypoint, save_dialog  # noqa: E402
from unit_drive import EXPRESS_MENU, MAIN_MENU, MENU_INSIDE, NO_MENU, amber  # noqa: E402

KOREAN, ASIAN_REGION = 23, 1
TRACK_VIEW = 54
# A waypoint row's menu: Edit, Delete, Duplicate, Save As, Move, Cursor To,
# Go To, Target, Grid; "IGWP" names the grid's waypoint (0xFFFF: none).
ROW_MENU_TO_GRID, NO_GRID = 8, 0xFFFF
CUSTOM_USER_MODE = 2
# Bounds of the walks: a view round, a tab's lines, the tabs; reaching one
# is a failure (a key that stopped answering, or a wrap never seen).
MOST_VIEWS, MOST_LINES, MOST_TABS = 30, 40, 12
KEEP = os.environ.get("CORVEL_KEEP_SCREENS")


class WideWalk(Walk):
    def keep(self, name):
        if KEEP:
            os.makedirs(KEEP, exist_ok=True)
            self.drive.run("shot", os.path.join(KEEP, name + ".png"))

    # The main menu's lines below its tabs, 54 rows each from row 40; the
    # frame of the highlighted one runs across the panel (some 400 pixels),
    # whose inside spans these columns with and without a data-box column.
    LINES_TOP, LINE_ROWS, FRAME_RUN, PANEL_X = 40, 54, 300, (205, 590)

    def menu_state(self):
        """Where the main menu stands: "tab" while its frame is on the tab
        row, else the frame's row and the panel's picture down to it (a
        long tab scrolls under a frame that stays on its last row)."""
        rows = self.drive.rows(os.path.join(self.root, "state.png"))
        if rows is None:
            return None
        # The frame's top edge lies within a few rows of a line's top.
        for y in (self.LINES_TOP + self.LINE_ROWS * i + dy for i in range(8) for dy in range(-3, 4)):
            run = best = 0
            for x in range(self.PANEL_X[0] - 40, self.PANEL_X[1] + 40):
                run = run + 1 if amber(rows[y][3 * x:3 * x + 3]) else 0
                best = max(best, run)
            if best >= self.FRAME_RUN:
                x0, x1 = self.PANEL_X
                return (y, b"".join(bytes(r[3 * x0:3 * x1]) for r in rows[self.LINES_TOP:y + self.LINE_ROWS]))
        return ("tab",)

    def settled_state(self):
        def agreed():
            a, b = self.menu_state(), self.menu_state()
            return [a] if a is not None and a == b else None
        return self.until("the main menu to stand", 120, agreed)[0]

    def express(self, view):
        """The express menu of the view, walked down every line and round
        to the first; a view that opens the main menu at once has none."""
        d = self.drive
        d.press("menu", 150)
        menu = self.until("a menu to open", 60, lambda: [d.value("CMNU")] if d.value("CMNU") != NO_MENU else None)[0]
        if menu == EXPRESS_MENU:
            lines = self.until("the express menu's lines", 60, lambda: d.express_line_count() == d.express_line_count()
                               and [d.express_line_count()])[0] or 0
            self.keep("view-%s-express" % view)
            for _ in range(lines if lines > 1 else 0):
                now = d.express_highlight()
                self.step("south in the express menu", d.key, "south",
                          effect=lambda: d.express_highlight() not in (now, None))
        self.step("the menu closed", d.menu, NO_MENU)

    def views(self):
        d = self.drive
        seen = []
        for _ in range(MOST_VIEWS):
            now = d.shown_view()
            seen.append(now)
            if len(seen) > 1 and now == seen[0]:
                return seen
            self.keep("view-%s" % now)
            self.express(now)
            self.step("the view after %s" % now, d.next_view)
        self.fail("VIEW never came round to view %s: %s" % (seen[0], seen))

    def tabs(self):
        """Every tab of the main menu walked down its lines back to its tab
        row; the count of tabs. A tab is told from the next by its panel.
        The round ends at the first tab seen again: the strip as the menu
        opened may differ from the same tab's strip once walked (on a
        loaded unit it was never seen again), and the walk then goes on to
        the second tab."""
        d = self.drive
        self.step("the main menu", d.menu, MAIN_MENU)
        seen = []
        for n in range(MOST_TABS):
            panel = d.settled(os.path.join(self.root, "panel.png"), (self.PANEL_X[0], 0, 380, 40), 60, 0.2,
                              strict=False)
            if panel in seen:
                if seen.index(panel) > 0:
                    print("the tabs came round to tab %d" % seen.index(panel), flush=True)
                return n - seen.index(panel)
            seen.append(panel)
            self.keep("tab-%d" % n)
            for _ in range(MOST_LINES):
                before = self.settled_state()
                if not self.step("south in the main menu", d.answer, "south",
                                 lambda: self.menu_state() not in (None, before)):
                    break                      # "No Menus Available"
                if self.settled_state() == ("tab",):
                    break
            else:
                self.fail("tab %d never came back to its tab row" % n)
            self.step("the next tab", d.tab, "east", (self.PANEL_X[0], 0, 380, 40))
        self.fail("the tabs never came round to the first")

    def window(self):
        """The window from the Nav tab's last line (NORTH on the tab row),
        a new waypoint saved by its dialog, its row's menu walked."""
        d = self.drive
        for _ in range(MOST_TABS):
            if d.nav_tab_shown():
                break
            self.step("a tab west", d.tab, "west")
        else:
            self.fail("no Nav tab")
        self.step("the Nav tab's last line", d.key, "north", effect=MENU_INSIDE)
        self.step("the window", d.set_by_key, "east", "the window", lambda: self.value("CMNU") == WINDOW_MENU)
        self.keep("window")
        new_waypoint(self, from_list=False)
        self.keep("window-new-waypoint")
        save_dialog(self)
        wpts = os.path.join(self.root, "usr", "corvel", "wpts")
        self.until("the waypoint on file", 180, lambda: os.path.isdir(wpts) and os.listdir(wpts))
        self.key("east")                       # the row's menu, on Edit
        self.keep("window-row-menu")
        for _ in range(ROW_MENU_TO_GRID):
            self.key("south")
        self.key("east", effect=lambda: self.value("IGWP") not in (None, NO_GRID))
        self.key("exit", effect=lambda: self.value("CMNU") != WINDOW_MENU)
        # The trolling grid around the waypoint, with its labels.
        self.step("the Track view", d.to_view, TRACK_VIEW)
        self.keep("trolling-grid")


def main():
    root = tempfile.mkdtemp(prefix="corvel-widewalk-")
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root, "SLNS=%d" % ASIAN_REGION,
                    "SLNG=%d" % KOREAN, "SUSR=%d" % CUSTOM_USER_MODE, "SVIC=1", "SVI2=1"], check=True)
    u = WideWalk(root)
    u.until("the normal run", 180, lambda: u.value("CCST") == 3 and (u.value("CVEW") or 0) >= 20)
    if u.value("SLNG") != KOREAN or u.value("CUSR") != CUSTOM_USER_MODE:
        u.fail("not the seeded language and user mode: SLNG %s, CUSR %s" % (u.value("SLNG"), u.value("CUSR")))
    u.drive.play(GPS, loop=True, steady=True)
    u.until("a fix", 180, lambda: (u.value("IPFI") or 0) != 0)
    views = u.views()
    # The menu's frame is told by its amber, which the sonar's yellow
    # echoes share: the main menu is walked over the Track view's chart.
    u.step("the Track view", u.drive.to_view, TRACK_VIEW)
    tabs = u.tabs()
    u.window()
    u.power_off()
    with open(u.drive.log_path) as f:
        reports = [line for line in f if "Sanitizer" in line]
    if reports:
        print("".join(reports[:20]))
        sys.exit("FAIL: the sanitizer reported (log %s)" % u.drive.log_path)
    shutil.rmtree(root, ignore_errors=True)
    print("PASS: %d views %s with their express menus, %d tabs, the window" % (len(views) - 1, views[:-1], tabs))


if __name__ == "__main__":
    main()
