"""The font generator refuses faces that cannot serve the unit's text."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
REGULAR = os.environ.get('CORVEL_FONT_REGULAR', '/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf')
BOLD = os.environ.get('CORVEL_FONT_BOLD', '/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf')
UNICODE = os.environ.get('CORVEL_FONT_UNICODE', '/usr/share/fonts/truetype/wqy/wqy-microhei.ttc')


class GenFontsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.charset = os.path.join(ROOT, 'data', 'text', 'charset.txt')

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_gen(self, regular=REGULAR, unicode_face=UNICODE, charset=None):
        return subprocess.run(
            [sys.executable, os.path.join(ROOT, 'tools', 'gen_fonts.py'), '--regular', regular, '--bold', BOLD,
             '--unicode', unicode_face, '--languages', os.path.join(ROOT, 'data', 'enums', 'language.txt'),
             '--charset', charset or self.charset, '--out-dir', os.path.join(self.dir, 'out')],
            capture_output=True, text=True)

    def test_builds_the_three_files_and_the_embedding_object(self):
        result = self.run_gen()
        self.assertEqual(0, result.returncode, result.stderr)
        names = sorted(os.listdir(os.path.join(self.dir, 'out')))
        self.assertEqual(['font_bold.ttf', 'font_regular.ttf', 'font_unicode.ttc', 'fonts_data.cpp'], names)
        with open(os.path.join(self.dir, 'out', 'fonts_data.cpp')) as f:
            self.assertEqual(3, f.read().count('.incbin'))

    def test_a_character_the_face_lacks_stops_the_build(self):
        charset = os.path.join(self.dir, 'charset.txt')
        with open(self.charset) as f:
            text = f.read()
        with open(charset, 'w') as f:
            f.write(text + 'U+4E00 0x01 -\n')
        result = self.run_gen(charset=charset)
        self.assertEqual(1, result.returncode)
        self.assertIn('no glyph for font set 0 characters U+4E00', result.stderr)

    def test_a_unicode_face_without_the_scripts_stops_the_build(self):
        result = self.run_gen(unicode_face=REGULAR)
        self.assertEqual(1, result.returncode)
        self.assertIn('face 0 has no Hiragana', result.stderr)

    def test_a_missing_face_is_named(self):
        missing = os.path.join(self.dir, 'nowhere.ttf')
        result = self.run_gen(regular=missing)
        self.assertEqual(1, result.returncode)
        self.assertIn('nowhere.ttf', result.stderr)


if __name__ == '__main__':
    unittest.main()
