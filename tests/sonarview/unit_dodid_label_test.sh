#!/usr/bin/env bash
# The running unit: with DODID on (its default), the full-screen 2-D view's
# frequency label shows the band limits of the chosen DODID type, and the
# down-looking imaging view's label the DI picture's DODID limits of its
# frequency, as the history task's DODID state holds them.
#
# The reviewed pictures png/unit_dodid_label_2d.png and
# png/unit_dodid_label_di.png are shots of those screens. The picture behind
# the label moves and shows through the label's box, so a shot is compared
# inside the reviewed box only, and only as text or not text there: at most
# a few pixels may differ. Regenerate them with
#   CORVEL_REGENERATE_PNG=1 ctest -R unit_sonar_dodid_label
# (from the build folder), then look at them before committing them.
# Usage: unit_dodid_label_test.sh <corvel executable> <source dir> <sonar simulation folder>
set -euo pipefail
corvel=$1
src=$2
sim=$3
# shellcheck source=../support/unit_sonar_root.sh
. "$src/tests/support/unit_sonar_root.sh" dodid
start_unit 900

"$src/tools/unitctl" wait 120 || fail "the control channel never answered"

python3 - "$src/tools/unitctl" "$root" "$src/tests/sonarview/png" <<'PY' || fail "a frequency label does not show its DODID limits"
import os, shutil, sys
tool, root, reviewed_dir = sys.argv[1], sys.argv[2], sys.argv[3]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(tool)), "..", "tests", "support"))
from unit_drive import Unit, decode_png as decode, until, within  # noqa: E402

unit = Unit(tool, root)
LABEL = (0, 440, 260, 40)   # x, y, width, height: the corner the labels sit in
TOLERANCE = 12              # pixels whose text/not-text reading may differ


def is_text(px):
    return min(px) >= 200


def box_of(rows):
    """The label box in a shot: the bounding rectangle of the colour of its
    bottom-left corner (the box blended over the picture there)."""
    x0, y0, w, h = LABEL
    colour = rows[y0 + h - 2][3:6]
    inside = [(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
              if all(abs(a - b) <= 12 for a, b in zip(rows[y][3 * x:3 * x + 3], colour))]
    assert len(inside) > 200, "no label box"
    xs, ys = [p[0] for p in inside], [p[1] for p in inside]
    return min(xs), min(ys), max(xs), max(ys)


def differing(rows, reviewed_rows, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
               if is_text(rows[y][3 * x:3 * x + 3]) != is_text(reviewed_rows[y][3 * x:3 * x + 3]))


def show_view(view):
    def there():
        if unit.value("CVEW") == view:
            return True
        unit.run("key", "view", "150")
        return False
    until("view %d" % view, 60, there, pause=1.5)


def check(view, name):
    show_view(view)
    reviewed = os.path.join(reviewed_dir, name + ".png")
    shot = os.path.join(root, name + ".png")
    if os.environ.get("CORVEL_REGENERATE_PNG"):
        # The label comes with the first frames of the view.
        until("the label of view %d" % view, 20,
              lambda: unit.run("shot", shot)[0] == 0 and unit.value("CCLO") == 1)
        shutil.copyfile(shot, reviewed)
    reviewed_rows = decode(reviewed)[2]
    box = box_of(reviewed_rows)
    last = [None]

    # A loaded unit may still show the view's first frames, drawn before the
    # history task's DODID state reached the label: shots are taken until one
    # reads as the reviewed label; a wrong label never does.
    def label_matches():
        if unit.run("shot", shot)[0] != 0 or unit.value("CCLO") != 1:
            return False
        last[0] = differing(decode(shot)[2], reviewed_rows, box)
        return last[0] <= TOLERANCE
    if within(30, label_matches, 0.5) is None:
        raise SystemExit("view %d: label box %r, %s pixels read differently from %s"
                         % (view, box, last[0], reviewed))
    print("view %d: label box %r, %d pixels read differently from %s" % (view, box, last[0], reviewed))


print("2-D: DODID type %s, high band %s-%s kHz" % (unit.value("SCFT"), unit.value("SCHL"), unit.value("SCHU")))
check(21, "unit_dodid_label_2d")
print("DI: 455 kHz band %s-%s kHz" % (unit.value("SC4L"), unit.value("SC4U")))
check(23, "unit_dodid_label_di")
PY

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
echo "PASS"
