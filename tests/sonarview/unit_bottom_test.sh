#!/usr/bin/env bash
# The running unit: the 2-D view scrolls the simulated bottom. After the
# start-up the depth is set with the control channel; a screen shot then
# shows the bottom echo at the row the depth and the displayed range
# ("CSLD") give, within a few rows for the bottom's slope and the echo's
# rise, and a later shot differs (the picture scrolls). Then the VIEW key
# steps through every sonar view the transducer offers, and each view's
# panes show the bottom in the same band.
# Usage: unit_bottom_test.sh <corvel executable> <source dir> <sonar simulation folder>
set -euo pipefail
corvel=$1
src=$2
sim=$3
# shellcheck source=../support/unit_sonar_root.sh
. "$src/tests/support/unit_sonar_root.sh" bottom
start_unit 900

"$src/tools/unitctl" wait 120 || fail "the control channel never answered"

python3 - "$src/tools/unitctl" "$root" <<'PY' || fail "the bottom is not where the depth puts it"
import os, sys
tool, root = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(tool)), "..", "tests", "support"))
from unit_drive import Unit, decode_png as decode, until  # noqa: E402

run = Unit(tool, root).run

def value(key):
    code, text = run("get", key)
    assert code == 0 and text.split() and text.split()[-1] == "valid", (key, text)
    return float(text.split()[0])

# After the start-up screens the VIEW key steps through the views the
# transducer offers until the full-screen 2-D view (21) is shown, each press
# waiting for the view to change.
unit = Unit(tool, root)
until("the normal run", 180, lambda: unit.value("CCST") == 3 and unit.value("CVEW") is not None)


def view_21():
    now = unit.value("CVEW")
    if now == 21:
        return True
    unit.key("view", 150, effect=lambda: unit.value("CVEW") != now)
    return False


until("the 2-D view", 180, view_21, 0.1)
assert run("depth", "12")[0] == 0
# The bottom follows, the range settles, 150 or more columns scroll in.
unit.after_pings(300, "sonar frames at the new depth")
# The reported depth follows the bottom with some lag: waited for into the
# scene's band (below).
until("the depth to follow the bottom", 180, lambda: 12.0 * 0.95 <= (unit.value("IDEP") or 0) <= 12.0 * 1.35, 0.3)
assert run("shot", root + "/a.png")[0] == 0
w, h, rows = decode(root + "/a.png")


def bottom_row(rows, x0, x1):
    """Median over columns x0..x1 of the first run of five rows below the
    surface clutter whose colour is not the water's (the colour most common
    high in that column: the palettes differ between 2-D and imaging)."""
    found = []
    for x in range(x0, x1, 2):
        column = [tuple(rows[y][3 * x:3 * x + 3]) for y in range(h)]
        high = column[40:110]
        water = max(set(high), key=high.count)
        echo = [max(abs(a - b) for a, b in zip(px, water)) > 60 for px in column]
        for y in range(40, h - 5):
            if all(echo[y:y + 5]):
                found.append(y)
                break
    assert len(found) >= (x1 - x0) // 4, "no bottom in columns %d-%d: %r" % (x0, x1, found)
    found.sort()
    return found[len(found) // 2]


def check_band(row, what):
    # The scene's bottom lies between the set depth and 30 % below it (its
    # relief); the reported depth follows it with some lag. The picture's
    # bottom must lie in that band, in rows of the displayed range.
    depth, lower = value("IDEP"), value("CSLD")
    expected = depth / lower * h
    top, deepest = 12.0 * 0.95 / lower * h, 12.0 * 1.35 / lower * h
    print("%s: bottom at row %d, depth %.1f m of %.1f m gives row %.0f; the scene's band is rows %.0f-%.0f"
          % (what, row, depth, lower, expected, top, deepest))
    assert top <= row <= deepest, (what, row, top, deepest)
    assert top <= expected <= deepest, (what, expected, top, deepest)


# The newest few seconds of columns, left of the depth labels and the colour
# bar: the scene's bottom has relief, so older columns lie elsewhere. A
# loaded unit may show columns from before the depth settled: shot again,
# some frames later, until they are in the band (the bound fails the test).
def in_band():
    global rows
    try:
        check_band(bottom_row(rows, w - 100, w - 62), "view 21")
        return True
    except AssertionError as err:
        print("not yet:", err)
        unit.after_pings(30)
        assert run("shot", root + "/a.png")[0] == 0
        rows = decode(root + "/a.png")[2]
        return False


until("the bottom in the depth's band", 240, in_band, 0)
unit.after_pings(30)
assert run("shot", root + "/b.png")[0] == 0
assert open(root + "/a.png", "rb").read() != open(root + "/b.png", "rb").read(), "the picture stands still"

# Every sonar view the VIEW key reaches, with the newest columns of each pane
# whose range is the displayed one (0 to "CSLD"): the zoom view's magnified
# pane has its own range and is left out. Each pane's first echo must lie
# where the reported depth puts it, within 10 % of the screen's height (the
# depth lags the newest columns). The scene's weeds stand above its bottom
# for some 20 s of its loop, where the first echo is a weed top and the depth
# the bottom under them: the shots are 5 s apart, up to eight of them.
PANES = {
    21: [(700, 738)],              # 2-D, full screen
    22: [(700, 738)],              # 2-D with the big digits
    23: [(700, 738)],              # down-looking imaging, full screen
    26: [(300, 338), (700, 738)],  # down-looking imaging beside 2-D
    32: [(700, 738)],              # zoom: the normal picture on the right
}


def fresh_depth():
    # A view change can change the pings: the depth may be stale for a while.
    return until("a fresh depth", 120, lambda: unit.value("IDEP"), 0.3)


def pane_follows(view, x0, x1):
    misses = []
    for attempt in range(8):
        fresh_depth()
        shot = "%s/view%d_%d.png" % (root, view, attempt)
        assert run("shot", shot)[0] == 0
        _, _, picture = decode(shot)
        depth, lower = fresh_depth(), value("CSLD")
        expected = depth / lower * h
        # A pane shot before its new columns came in (a loaded unit after
        # the view change) shows no bottom yet: a miss, shot again.
        try:
            row = bottom_row(picture, x0, x1)
        except AssertionError as err:
            misses.append(str(err))
            unit.after_pings(70)
            continue
        if abs(row - expected) <= 0.1 * h:
            print("view %d columns %d-%d: bottom at row %d, depth %.1f m of %.1f m gives row %.0f"
                  % (view, x0, x1, row, depth, lower, expected))
            return
        misses.append((row, round(expected)))
        unit.after_pings(70)
    raise AssertionError("view %d columns %d-%d: bottom rows against the depth's rows %r" % (view, x0, x1, misses))


seen = []
view = int(value("CVEW"))
while view not in seen:
    seen.append(view)
    assert view in PANES, "view %d is not a sonar view this test knows" % view
    unit.after_pings(40)  # the rebuild and a few new columns
    for x0, x1 in PANES[view]:
        pane_follows(view, x0, x1)
    unit.key("view", 150, effect=lambda: unit.value("CVEW") not in (None, view))
    view = int(value("CVEW"))
assert set(PANES) <= set(seen), "views not reached: %r of %r" % (sorted(set(PANES) - set(seen)), seen)
PY

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "PASS"
