"""tools/gen_pos_demo.py on small scripts: the photos a script names, the
faults that stop the build, the script as a C++ literal, and one picture in
the form the card task loads."""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SRC, "tools"))
sys.path.insert(0, os.path.join(SRC, "tests", "support"))
import gen_pos_demo  # noqa: E402
from unit_drive import decode_png  # noqa: E402

RSVG = os.environ.get("CORVEL_RSVG_CONVERT") or "rsvg-convert"


class GenPosDemo(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="gen-pos-demo-")
        self.addCleanup(shutil.rmtree, self.dir)

    def script(self, text):
        path = os.path.join(self.dir, "script.txt")
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_photos_once_each_with_their_subject(self):
        path = self.script("// photos: unit The unit\nPHOTO A.png\nWAIT 8\nPHOTO OFF\nphoto b.png\n"
                           "// photos: keel Under the boat\nPHOTO a.PNG\nPHOTO C.png // a comment\nPHOTOS x\n")
        got = [(p.name, p.kind, p.title, p.index) for p in gen_pos_demo.photos(path)]
        self.assertEqual(got, [("A.png", "unit", "The unit", 0), ("b.png", "unit", "The unit", 1),
                               ("C.png", "keel", "Under the boat", 2)])

    def test_faults_name_their_line(self):
        cases = [
            ("// photos: unit U\nPHOTO\n", ":2: PHOTO without a name"),
            ("// photos: unit U\nPHOTO ABCDEFGHIJKLMNOPQRST.png\n", "longer than the 19"),
            ("WAIT 1\nPHOTO A.png\n", ":2: A.png has no"),
            ("// photos: chart Charts\n", ":1: unknown photo kind chart"),
        ]
        for text, message in cases:
            with self.subTest(text=text), self.assertRaises(gen_pos_demo.ScriptError) as caught:
                gen_pos_demo.photos(self.script(text))
            self.assertIn(message, str(caught.exception))

    def test_header_holds_each_line_ended_by_cr_lf(self):
        text = gen_pos_demo.header_text(self.script('BALLOON 1 2 3 4 "T\\x"\nWAIT 2\n'))
        self.assertIn('"BALLOON 1 2 3 4 \\"T\\\\x\\"\\r\\n"\n    "WAIT 2\\r\\n";', text)

    @unittest.skipIf(shutil.which(RSVG) is None, "rsvg-convert is not installed")
    def test_photos_are_screen_sized_rgb_and_stale_ones_go(self):
        out = os.path.join(self.dir, "photos")
        os.makedirs(out)
        open(os.path.join(out, "OLD.png"), "w").close()
        stamp = os.path.join(self.dir, "list")
        gen_pos_demo.write_photos(self.script("// photos: sonar Sonar\nPHOTO P1.png\n"), out, stamp, RSVG, 1)
        self.assertEqual(sorted(os.listdir(out)), ["P1.png"])
        width, height, rows = decode_png(os.path.join(out, "P1.png"))  # 8-bit RGB or refused
        self.assertEqual((width, height, len(rows)), (800, 480, 480))
        with open(stamp) as f:
            self.assertEqual(f.read(), "P1.png\n")


if __name__ == "__main__":
    unittest.main()
