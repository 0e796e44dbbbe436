#!/usr/bin/env bash
# The running unit: with the simulated sonar's fish on, the full-screen 2-D
# view (21) shows arches and no fish symbol while "Fish Mark +" is off; set
# on through the menu keys, as a user would, the unit's own fish search marks
# the arches with fish symbols and their depths. A symbol is a cluster of the
# symbols' body colour; it must stand on an echo (its arch) and carry its
# depth label's box above it.
#
# The reviewed picture png/unit_sonar_fish.png is a shot of that screen. The
# scene moves, so a shot is not compared pixel for pixel: it must show at
# least a third of the reviewed picture's symbol pixels. Regenerate it with
#   CORVEL_REGENERATE_PNG=1 ctest -R unit_sonar_fish
# (from the build folder), then look at it before committing it.
# Usage: unit_fish_test.sh <corvel executable> <source dir> <sonar simulation folder>
set -euo pipefail
corvel=$1
src=$2
sim=$3
# shellcheck source=../support/unit_sonar_root.sh
. "$src/tests/support/unit_sonar_root.sh" fish
start_unit 900

"$src/tools/unitctl" wait 120 || fail "the control channel never answered"

python3 - "$src/tools/unitctl" "$root" "$src/tests/sonarview/png/unit_sonar_fish.png" <<'PY' || fail "no fish symbols over the arches"
import os, shutil, sys
tool, root, reviewed = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(tool)), "..", "tests", "support"))
from unit_drive import MAIN_MENU, MENU_INSIDE, NO_MENU, TAB_LEFT_NO_GPS, Unit, decode_png as decode, until  # noqa: E402

unit = Unit(tool, root)
run = unit.run
FISH = (90, 182, 255)      # the fish symbols' body colour
PICTURE_RIGHT = 740        # left of the depth scale's labels and the colour bar
MENU = (90, 89, 90)        # the menus' background
SONAR_LINES = ["", "Fish Mark +"]  # the Sonar tab's first lines


def view_21():
    """VIEW, each press waiting for the view to change, until the 2-D view."""
    now = unit.value("CVEW")
    if now == 21:
        return True
    unit.key("view", 150, effect=lambda: unit.value("CVEW") != now)
    return False


def shot(name):
    path = "%s/%s.png" % (root, name)
    assert run("shot", path)[0] == 0, "no shot"
    return path


def is_fish(px):
    return all(abs(a - b) <= 6 for a, b in zip(px, FISH))


def symbols(path):
    """The fish symbols of a shot: clusters of body-coloured pixels, each as
    (pixels, left, right, top, bottom), and the picture's rows."""
    w, h, rows = decode(path)
    pixel = lambda x, y: tuple(rows[y][3 * x:3 * x + 3])
    fish = {(x, y) for y in range(h) for x in range(min(w, PICTURE_RIGHT)) if is_fish(pixel(x, y))}
    clusters, seen = [], set()
    for start in fish:
        if start in seen:
            continue
        seen.add(start)
        todo, members = [start], []
        while todo:
            x, y = todo.pop()
            members.append((x, y))
            for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if n in fish and n not in seen:
                    seen.add(n)
                    todo.append(n)
        xs, ys = [m[0] for m in members], [m[1] for m in members]
        if len(members) >= 20:  # a symbol, not a stray pixel of the picture
            clusters.append((len(members), min(xs), max(xs), min(ys), max(ys)))
    return clusters, pixel, h


def on_an_arch(cluster, pixel, h):
    """An echo (neither water nor symbol nor label) lies within 14 rows under
    the symbol's lower edge, in its columns."""
    _, x0, x1, _, y1 = cluster
    for y in range(y1 + 1, min(h, y1 + 15)):
        for x in range(x0, x1 + 1):
            px = pixel(x, y)
            if px != (255, 255, 255) and not is_fish(px) and max(px) - min(px) > 60:
                return True
    return False


def labelled(cluster, pixel):
    """The depth label's box (a dark grey) lies within 25 rows above it."""
    _, x0, x1, y0, _ = cluster
    for y in range(max(0, y0 - 25), y0):
        for x in range(max(0, x0 - 6), x1 + 7):
            px = pixel(x, y)
            if max(px) - min(px) < 16 and 60 <= px[0] <= 140:
                return True
    return False


until("the normal run", 180, lambda: unit.value("CCST") == 3 and unit.value("CVEW") is not None)
until("the 2-D view", 120, view_21, 0.1)
assert run("fish", "on")[0] == 0
assert unit.value("SSFI") == 0, "Fish Mark + is on from the start"
unit.after_pings(200, "sonar frames of arches")
off = symbols(shot("fish_mark_off"))[0]
assert not off, "fish symbols with Fish Mark + off: %r" % off

# The main menu with its Setup tab; the Sonar tab is left of it, "Fish
# Mark +" its second line. Each key waits for the menu's answer.
unit.menu(MAIN_MENU)
unit.to_tab("Sonar", "west", TAB_LEFT_NO_GPS)
unit.menu_line(SONAR_LINES[1], SONAR_LINES, MENU_INSIDE)
unit.set_by_key("east", "Fish Mark + on", lambda: unit.value("SSFI") == 1)
unit.menu(NO_MENU)


def menu_open():
    w, h, rows = decode(shot("menu"))
    return sum(1 for y in range(0, h, 2) for x in range(0, w, 2) if tuple(rows[y][3 * x:3 * x + 3]) == MENU) > 2000


until("the menu to close", 90, lambda: not menu_open(), 0.2)
until("the 2-D view after the menu", 120, view_21, 0.1)
unit.after_pings(400, "sonar frames: half a screen of new columns")


def marked():
    path = shot("fish_mark_on")
    clusters, pixel, h = symbols(path)
    good = [c for c in clusters if on_an_arch(c, pixel, h) and labelled(c, pixel)]
    print("%d fish symbols, %d of them on an arch with a depth label" % (len(clusters), len(good)))
    return (path, clusters, good) if len(good) >= 5 and len(good) * 4 >= len(clusters) * 3 else None


path, clusters, good = until("five fish symbols with depths over arches", 180, marked, 2.0)
pixels = sum(c[0] for c in clusters)
if os.environ.get("CORVEL_REGENERATE_PNG") == "1":
    shutil.copyfile(path, reviewed)
    print("regenerated %s" % reviewed)
else:
    assert os.path.exists(reviewed), "no reviewed picture %s (regenerate with CORVEL_REGENERATE_PNG=1)" % reviewed
    reviewed_clusters = symbols(reviewed)[0]
    reviewed_pixels = sum(c[0] for c in reviewed_clusters)
    print("symbol pixels %d, the reviewed picture's %d" % (pixels, reviewed_pixels))
    assert reviewed_pixels > 0, "the reviewed picture shows no fish symbol"
    assert pixels * 3 >= reviewed_pixels, "far fewer symbol pixels than the reviewed picture"
PY

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "PASS"
