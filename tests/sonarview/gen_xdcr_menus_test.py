#!/usr/bin/env python3
"""The menu-table generator refuses tables that would register a line
nobody can read or find again: a title without a language text, an unknown
pane list or choice list, a pane that is no view and pane, a pane dropped
that the list does not hold, a name given twice; and the real tables come
out with every line."""
import glob
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, 'tools', 'gen_xdcr_menus.py')
MENUS = os.path.join(ROOT, 'data', 'sonar', 'xdcr_menus.txt')
IDS = os.path.join(ROOT, 'data', 'sonar', 'transducers.txt')
STRINGS = sorted(glob.glob(os.path.join(ROOT, 'data', 'text', 'strings', '*.txt')))


class GenXdcrMenusTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_tool(self, menus):
        h = os.path.join(self.tmp.name, 't.h')
        c = os.path.join(self.tmp.name, 't.cpp')
        result = subprocess.run([sys.executable, TOOL, '--header', h, '--source', c, '--transducers', IDS,
                                 menus] + STRINGS, capture_output=True, text=True)
        return result, h, c

    def write(self, text):
        path = os.path.join(self.tmp.name, 'm.txt')
        with open(path, 'w') as f:
            f.write(text)
        return path

    def test_real_tables(self):
        result, h, c = self.run_tool(MENUS)
        self.assertEqual(0, result.returncode, result.stderr)
        with open(h) as f:
            header = f.read()
        with open(c) as f:
            source = f.read()
        with open(MENUS, encoding='utf-8') as f:
            items = [line for line in f if line.startswith('item ')]
        self.assertEqual(len(items), source.count('{"', source.index('g_asXdcrItems'),
                                                  source.index('g_asXdcrLayers')))
        self.assertIn('XI_SENSITIVITY,', header)
        # Float choices (the amplitude strip's widths) are stored as their bits.
        self.assertIn('0x3FC00000u /* 1.5f */', source)

    def test_refusals(self):
        head = 'panes P = 21F 60L\nchoices C = "Off" 0 | "On" 1\n'
        cases = [
            (head + 'item A hot.selector "No Such Title Here" key=SSSS pri=P lvl=L choices=C panes=P\n',
             'no language text'),
            (head + 'item A hot.selector "Off" key=SSSS pri=P lvl=L choices=X panes=P\n', 'unknown choices X'),
            (head + 'item A hot.selector "Off" key=SSSS pri=P lvl=L choices=C panes=Q\n', 'unknown panes Q'),
            ('panes P = 21X\n', 'bad pane 21X'),
            ('panes P = 21F\npanes Q = @P -60L\n', 'drops no pane'),
            (head + 'panes P = 21F\n', 'given twice'),
            (head + 'item A hot.selector "Off" key=SSSS pri=P lvl=L choices=C\n', 'needs panes='),
            (head + 'item A main.selector "Off" key=SSSSS where=@Sonar pri=P lvl=L choices=C\n',
             'no four-character key'),
            (head + 'item A main.selector "Off" key=SSSS where=@NoSuchTab pri=P lvl=L choices=C\n',
             'no text table named NoSuchTab'),
        ]
        for text, message in cases:
            with self.subTest(message):
                result, h, _ = self.run_tool(self.write(text))
                self.assertEqual(1, result.returncode)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(h))


if __name__ == '__main__':
    unittest.main()
