#!/usr/bin/env python3
"""The transducer-table generator refuses tables that would switch the wrong
features: a handler twice for one id, rows out of sequence, a missing id; and
the real tables come out in row order."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, 'tools', 'gen_transducers.py')
IDS = os.path.join(ROOT, 'data', 'sonar', 'transducers.txt')
FEATURES = os.path.join(ROOT, 'data', 'sonar', 'transducer_features.txt')


class GenTransducersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def run_tool(self, ids, features):
        h = os.path.join(self.tmp.name, 't.h')
        c = os.path.join(self.tmp.name, 't.cpp')
        result = subprocess.run([sys.executable, TOOL, '--header', h, '--source', c, ids, features],
                                capture_output=True, text=True)
        return result, h, c

    def write(self, name, text):
        path = os.path.join(self.tmp.name, name)
        with open(path, 'w') as f:
            f.write(text)
        return path

    def test_real_tables_keep_row_order(self):
        result, _, c = self.run_tool(IDS, FEATURES)
        self.assertEqual(0, result.returncode, result.stderr)
        with open(c) as f:
            rows = [line for line in f if '// row ' in line]
        self.assertEqual(338, len(rows))
        self.assertIn('vView2D', rows[0])
        self.assertIn('{33, "vDIPingsMenu"}', rows[337])

    def test_refusals(self):
        cases = [
            ('0 255 vA\n1 5 vB\n2 5 vB\n', 'given twice for id 5'),
            ('0 255 vA\n2 5 vB\n', 'out of sequence'),
            ('0 40 vA\n', 'bad row'),
            ('0 5 notAHandler\n', 'bad row'),
        ]
        for text, message in cases:
            with self.subTest(message):
                result, h, _ = self.run_tool(IDS, self.write('f.txt', text))
                self.assertEqual(1, result.returncode)
                self.assertIn(message, result.stderr)
                self.assertFalse(os.path.exists(h))

    def test_ids_in_order_and_complete(self):
        result, _, _ = self.run_tool(self.write('i.txt', '0 | | Unknown | 0x0\n2 | x | y | 0x1\n'), FEATURES)
        self.assertIn('out of order', result.stderr)
        result, _, _ = self.run_tool(self.write('i.txt', '0 | | Unknown | 0x0\n'), FEATURES)
        self.assertIn('expected 38', result.stderr)


if __name__ == '__main__':
    unittest.main()
