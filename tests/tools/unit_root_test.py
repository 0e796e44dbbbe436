#!/usr/bin/env python3
"""A fresh start sets the old host root aside and never deletes it: every
one stays beside the new root, the message counts them and says how to
remove them, and the README's command for it, run as written, does."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
SRC = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))


class FreshRoots(unittest.TestCase):
    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.home = tmp.name
        self.sim = os.path.join(self.home, 'sim')
        os.makedirs(self.sim)
        open(os.path.join(self.sim, 'playback.bin'), 'wb').close()
        self.root = os.path.join(self.home, 'var', 'root')

    def start(self, mode):
        done = subprocess.run([os.path.join(SRC, 'tools', 'unit_root.sh'), self.root, SRC, self.sim, mode],
                              cwd=self.home, capture_output=True, text=True, timeout=120)
        self.assertEqual(0, done.returncode, done.stderr)
        return done.stderr

    def aside(self):
        return sorted(n for n in os.listdir(os.path.join(self.home, 'var')) if n.startswith('root.old-'))

    def test_set_aside_roots_are_counted_and_the_readme_removes_them(self):
        self.start('fresh')
        self.assertEqual([], self.aside(), 'the first start has nothing to set aside')
        with open(os.path.join(self.root, 'user-track'), 'w') as f:
            f.write('kept')
        self.start('keep')
        self.assertEqual([], self.aside(), 'a readable root is kept')
        for count in (1, 2, 3):
            said = self.start('fresh')
            self.assertEqual(count, len(self.aside()))
            self.assertIn('set-aside roots kept beside it: %d' % count, said)
            self.assertIn('rm -rf %s.old-*' % self.root, said)
        with open(os.path.join(self.home, 'var', self.aside()[0], 'user-track')) as f:
            self.assertEqual('kept', f.read(), 'the first set-aside root holds what the user had')

        with open(os.path.join(SRC, 'README.md')) as f:
            readme = f.read()
        lines = [m for m in re.findall(r'`([^`]+)`', readme) if m.startswith('rm -rf var/root.old-')]
        self.assertEqual(1, len(lines), 'the README says how to remove the set-aside roots')
        subprocess.run(['bash', '-c', lines[0]], cwd=self.home, check=True, timeout=60)
        self.assertEqual([], self.aside())
        self.assertTrue(os.path.isdir(self.root), 'the unit\'s own root stays')


if __name__ == '__main__':
    unittest.main()
