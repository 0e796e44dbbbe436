#!/usr/bin/env python3
"""The running unit draws the bird's-eye views with a recorded GPS: gps-02.nmea
is played into port 2 (in a loop, from its first fix: a GPS that falls
silent or loses its fix brings a note over the sky), VIEW is pressed until the Bird's Eye view (58) shows,
its express menu's Zoom is set to 14 (the recording covers some 50 m), and
once a track runs back from the boat the screen is taken:
- the sky band (RGB565 0x3B51) across the whole width of the top 95 rows;
- the ground below it with the perspective grid;
- the compass posts along the horizon (a dark post every 5 degrees);
- the green boat arrow at the target, 103 rows above the bottom;
- the red current track running back from the boat (where it lies on the
  water depends on where the recording has turned the boat).
Then VIEW on to the chart and bird's-eye view (56): its chart pane (the right
half) shows the outline of the bird's-eye field in gr colour 32.

The screens are kept as the reviewed pictures png/highway_gps02_58.png and
png/highway_gps02_56.png when
  CORVEL_REGENERATE_PNG=1 ctest -R unit_highway_test
is run from the build folder (look at them before committing); the run itself
checks what the screens show, not pixels, since the replay's timing moves
the picture.

Usage: unit_highway_test.py <corvel executable> <source dir>
"""
import os
import shutil
import sys

CORVEL, SRC = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import StartedUnit, until  # noqa: E402

ZOOM = 14
EXPRESS_BOX = (210, 0, 380, 272)   # the express menu over the view
GPS = os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea")
SKY = (0x38, 0x68, 0x88)      # 0x3B51 as the shot's 8-bit channels
OUTLINE = (0xE0, 0x80, 0x00)  # gr colour 32 (0xE400) on the white palette


def rgb565(c):
    r, g, b = c
    return (r >> 3, g >> 2, b >> 3)


def same(p, c):
    return rgb565(p) == rgb565(c)


def main():
    session = drive = StartedUnit(CORVEL, SRC, "corvel-highway-")
    root, fail = session.root, session.fail

    def shot(name):
        path = os.path.join(root, name)
        rows = drive.rows(path)
        if rows is None:
            fail("no screen shot")
        return path, [[tuple(r[3 * x:3 * x + 3]) for x in range(len(r) // 3)] for r in rows]

    def split_drawn(px):
        return same(px[10][100], SKY) and not same(px[10][700], SKY)

    def red_on_ground():
        _, px = shot("probe.png")
        return sum(1 for y in range(100, 480) for x in range(800)
                   if px[y][x][0] > 180 and px[y][x][1] < 80 and px[y][x][2] < 80) >= 30

    try:
        until("the control channel", 180, lambda: drive.run("wait", "1")[0] == 0)
        drive.key("exit", 200)
        until("the normal run", 180, lambda: drive.value("CCST") == 3)
        session.play(GPS, loop=True, steady=True)
        until("a fix", 180, lambda: (drive.value("IPFI") or 0) != 0)

        def to_view(view):
            until("view %d" % view, 120, lambda: drive.shown_view() == view or drive.next_view(150) == view, 0.1)

        to_view(58)
        # The recording moves the boat some 50 m: at the express menu's Zoom
        # of 14 the ground 48 Mercator metres behind the boat still shows.
        # The express menu: Mark, Save and Clear Current Track, Zoom.
        drive.menu(2)
        for _ in range(3):
            drive.key("south", 150, EXPRESS_BOX)
        for _ in range(14):
            if drive.value("SNBS") == ZOOM:
                break
            now = drive.value("SNBS")
            drive.set_by_key("west" if (now or 18) > ZOOM else "east", "the zoom to move",
                             lambda: drive.value("SNBS") != now)
        drive.menu(0)
        if drive.value("SNBS") != ZOOM:
            raise SystemExit("the Zoom slider did not reach %d (SNBS %s)" % (ZOOM, drive.value("SNBS")))
        # Some track behind the boat: the current track logs a point when the
        # boat has moved; wait until the recording has run a while.
        until("the boat under way", 120, lambda: (drive.value("ISOG") or 0) >= 1.0, 0.5)
        until("the current track on the ground", 180, red_on_ground, 1.0)
        drive.no_alarm()
    except SystemExit as e:
        fail(str(e))

    path58, px = shot("shot58.png")
    problems = []
    sky = sum(1 for y in range(95) for x in range(800) if same(px[y][x], SKY))
    if sky < 800 * 95 - 3000:   # posts and labels stand in the band
        problems.append("the sky band covers %d of the top 95 rows' pixels" % sky)
    # The dome's steps reach ten rows further down at the sides.
    ground = [px[y][x] for y in range(105, 480) for x in range(800)]
    if sum(1 for p in ground if same(p, SKY)) > 0:
        problems.append("sky colour below the dome")
    grid = sum(1 for p in ground if p[2] > 120 and p[0] < 120 and abs(p[0] - p[1]) > 20)
    if grid < 200:
        problems.append("hardly any grid lines (%d pixels)" % grid)
    posts = [x for x in range(800) if sum(1 for y in range(60, 95) if max(px[y][x]) < 60) >= 8]
    if len(posts) < 8:
        problems.append("%d compass posts along the horizon" % len(posts))
    green = [(x, y) for y in range(300, 420) for x in range(340, 460)
             if px[y][x][1] > 150 and px[y][x][0] < 100 and px[y][x][2] < 120]
    if len(green) < 200:
        problems.append("no green boat arrow at the target (%d pixels)" % len(green))
    # The track runs back from the boat: red pixels next to the arrow.
    red = [(x, y) for y in range(100, 480) for x in range(800)
           if px[y][x][0] > 180 and px[y][x][1] < 80 and px[y][x][2] < 80]
    if len(red) < 30 or min(abs(x - 400) + abs(y - 370) for x, y in red) > 40:
        problems.append("no red track running back from the boat (%d pixels)" % len(red))

    try:
        to_view(56)
        # The screen follows "CVEW" at the view task's next frame.
        until("the split view on the screen", 120, lambda: split_drawn(shot("shot56.png")[1]), 0.2)
    except SystemExit as e:
        fail(str(e))
    path56, px56 = shot("shot56.png")
    outline = sum(1 for y in range(480) for x in range(400, 800)
                  if abs(px56[y][x][0] - OUTLINE[0]) < 24 and abs(px56[y][x][1] - OUTLINE[1]) < 24
                  and px56[y][x][2] < 40)
    if outline < 100:
        problems.append("no outline of the bird's-eye field in the chart pane (%d pixels)" % outline)

    if os.environ.get("CORVEL_REGENERATE_PNG"):
        shutil.copy(path58, os.path.join(HERE, "png", "highway_gps02_58.png"))
        shutil.copy(path56, os.path.join(HERE, "png", "highway_gps02_56.png"))
    session.stop()
    if problems:
        for p in problems:
            print("FAIL:", p)
        print("screens:", path58, path56)
        sys.exit(1)
    shutil.rmtree(root, ignore_errors=True)
    print("PASS: sky %d, grid %d, posts %d, arrow %d, track %d, outline %d pixels"
          % (sky, grid, len(posts), len(green), len(red), outline))


if __name__ == "__main__":
    main()
