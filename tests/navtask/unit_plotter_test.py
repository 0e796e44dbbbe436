#!/usr/bin/env python3
"""The running unit draws a recorded GPS track on the Track view: gps-02.nmea
is played into port 2 one epoch a second, the Track view (54) is chosen with
VIEW and its express menu's "Zoom" set to 10 (four pixels a Mercator metre).
While the fixes come in, the boat symbol turns with the course. Right after
the last epoch the screen is taken: every red pixel of the current track
lies within 2 pixels (plus the wide line's half width) of a line joining
recorded RMC fixes (the log skips fixes while the boat hardly moves), converted with the unit's Mercator formula and placed
around the boat at the screen centre; the boat stands on the last fix.

The screen is kept as the reviewed picture png/plotter_gps02.png when
  CORVEL_REGENERATE_PNG=1 ctest -R unit_plotter_test
is run from the build folder (look at it before committing); the run itself
checks geometry, not pixels, since the replay's timing moves the picture.

Usage: unit_plotter_test.py <corvel executable> <source dir>
"""
import math
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CORVEL, SRC = sys.argv[1], sys.argv[2]
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
from unit_drive import Unit, decode_png  # noqa: E402

GPS = os.path.join(SRC, "tests", "serial", "data", "gps-02.nmea")
PIXELS_PER_MM = 4.0          # scale 10: 1 << 22 in Q20
CENTRE = (400, 240)          # the boat, no vessel offset, top-left origin
BOAT_HIDDEN = 26             # the symbol covers the track around the boat

# The unit's Mercator formula (WGS 84 degrees to Mercator metres).
RADIUS = 6378388.0
SQUASH = 0.9932811555305968
HALF_PI_ERROR = 1.570796327 - 1.5707963267948966
MM_PER_DEGREE = 111323.8715697006


def mercator(lat, lon):
    t = math.tan(math.radians(lat)) * SQUASH
    secant = math.sqrt(1.0 + t * t)
    y = round(RADIUS * (math.copysign(math.log(abs(t) + secant), t) + HALF_PI_ERROR * secant))
    return round(lon * MM_PER_DEGREE), y


def fixes():
    """Mercator metres of the RMC sentences with a valid fix, in order."""
    out = []
    for line in open(GPS, encoding="ascii", errors="replace"):
        f = line.strip().split("*")[0].split(",")
        if len(f) > 6 and f[0].endswith("RMC") and f[2] == "A" and f[3] and f[5]:
            lat = int(f[3][:2]) + float(f[3][2:]) / 60.0
            lon = int(f[5][:3]) + float(f[5][3:]) / 60.0
            out.append(mercator(-lat if f[4] == "S" else lat, -lon if f[6] == "W" else lon))
    return out


def segment_distance(p, a, b):
    (px, py), (ax, ay), (bx, by) = p, a, b
    dx, dy = bx - ax, by - ay
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / n))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def main():
    root = tempfile.mkdtemp(prefix="corvel-plotter-")
    subprocess.run([os.path.join(SRC, "tools", "seed_identity.py"), root], check=True)
    env = dict(os.environ, CORVEL_HOST_ROOT=root)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    log = open(root + ".log", "w")
    unit = subprocess.Popen(os.environ.get("CORVEL_EMULATOR", "").split() + [CORVEL, "quit_sec", "400"],
                            stdout=log, stderr=log, env=env)
    replay = None

    def stop():
        if replay is not None and replay.poll() is None:
            replay.send_signal(signal.SIGINT)
            replay.wait(10)
        unit.send_signal(signal.SIGINT)
        try:
            unit.wait(30)
        except subprocess.TimeoutExpired:
            unit.kill()
        log.close()

    def fail(text):
        print("FAIL:", text)
        stop()
        with open(root + ".log") as f:
            print("\n".join(f.read().splitlines()[-30:]))
        sys.exit(1)

    run = Unit(os.path.join(SRC, "tools", "unitctl"), root).run
    deadline = time.monotonic() + 60
    while run("wait", "1")[0] != 0:
        if time.monotonic() > deadline:
            fail("the control channel never answered")

    def value(key):
        code, text = run("get", key)
        words = text.split()
        return words[0] if code == 0 and len(words) >= 3 and words[-1] == "valid" else None

    def until(what, limit, check, pause=0.5):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            got = check()
            if got:
                return got
            time.sleep(pause)
        fail("timed out after %d s waiting for %s" % (limit, what))

    def key(name, settle=0.5):
        run("key", name, "100")
        time.sleep(settle)

    shots = [0]

    def shot():
        shots[0] += 1
        path = os.path.join(root, "shot%d.png" % shots[0])
        if run("shot", path)[0] != 0:
            fail("no screen shot")
        return path, decode_png(path)[2]

    key("exit", 0.2)
    until("the normal run", 60, lambda: value("CCST") == "3")
    if value("TCRT") is None:
        fail("the chart task did not publish its mailbox")
    replay = subprocess.Popen([sys.executable, os.path.join(SRC, "tools", "nmea_replay.py"), GPS, "--root", root],
                              stdout=subprocess.DEVNULL)
    until("a fix", 90, lambda: value("IPFI") not in (None, "0"))

    def to_track_view():
        if value("CVEW") == "54":
            return True
        key("view", 1.2)
        return False

    until("the Track view", 60, to_track_view, 0.1)
    # The express menu: Mark, Save and Clear Current Track, Zoom; the slider
    # goes in towards the west.
    key("menu", 1.0)
    for _ in range(3):
        key("south", 0.4)
    for _ in range(14):
        if value("SNCS") == "10":
            break
        key("west" if int(value("SNCS") or 17) > 10 else "east", 0.4)
    key("exit", 1.0)
    if value("SNCS") != "10":
        fail("the Zoom slider did not reach 10 (SNCS %s)" % value("SNCS"))

    # The symbol turns with the course: two looks at the boat, headings
    # apart by 20 degrees or more, differ.
    def boat_box(rows):
        return [bytes(r[3 * (CENTRE[0] - 25):3 * (CENTRE[0] + 25)]) for r in rows[CENTRE[1] - 25:CENTRE[1] + 25]]

    looks = []

    def turned():
        heading, speed = value("IHDG"), value("ISOG")
        if heading is None or speed is None or float(speed) < 0.25:
            return False
        looks.append((float(heading), boat_box(shot()[1])))
        for h, box in looks[:-1]:
            apart = abs((looks[-1][0] - h + 180) % 360 - 180)
            if apart >= 20 and box != looks[-1][1]:
                return True
        return False

    until("the boat symbol to turn with the course", 120, turned, 1.0)
    until("the end of the recording", 200, lambda: replay.poll() is not None, 0.2)
    lat, lon = value("ILAT"), value("ILON")
    path, rows = shot()
    if lat is None or lon is None:
        fail("no boat position after the last epoch")
    boat = (int(lon), int(lat))

    track = fixes()
    last = track[-1]
    if math.hypot(boat[0] - last[0], boat[1] - last[1]) * PIXELS_PER_MM > 2:
        fail("the boat %s is not on the last recorded fix %s" % (boat, last))
    pixels = [(CENTRE[0] + (x - boat[0]) * PIXELS_PER_MM, CENTRE[1] - (y - boat[1]) * PIXELS_PER_MM)
              for x, y in track]
    red = [(x, y) for y, r in enumerate(rows) for x in range(len(r) // 3)
           if r[3 * x] > 200 and r[3 * x + 1] < 60 and r[3 * x + 2] < 60
           and math.hypot(x - CENTRE[0], y - CENTRE[1]) > BOAT_HIDDEN]
    if len(red) < 50:
        fail("hardly any red track on the screen (%d pixels)" % len(red))
    # The log keeps a fix only when the boat moved far enough, so a line may
    # join two fixes with others between them: the vertices are fixes.
    chords = [(pixels[i], pixels[j]) for i in range(len(pixels)) for j in range(i + 1, min(i + 9, len(pixels)))]
    worst = max(min(segment_distance(p, a, b) for a, b in chords) for p in red)
    if worst > 3.0:
        fail("a red track pixel lies %.1f pixels from the recorded fixes" % worst)
    if os.environ.get("CORVEL_REGENERATE_PNG"):
        shutil.copy(path, os.path.join(HERE, "png", "plotter_gps02.png"))
        print("wrote", os.path.join(HERE, "png", "plotter_gps02.png"))
    stop()
    print("Track view at Zoom 10: %d red pixels, the farthest %.1f px from the fixes; boat on the last fix"
          % (len(red), worst))


main()
