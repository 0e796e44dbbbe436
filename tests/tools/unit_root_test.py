#!/usr/bin/env python3
"""A fresh start sets the old host root aside and never deletes it: every
one stays beside the new root, the message counts them and says how to
remove them, and the README's command for it, run as written, does. A
card put into the slot as the README shows stays in from run to run."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
SRC = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))


class Root(unittest.TestCase):
    """A home with var/root in it, as run.sh has, and the sonar files."""

    def setUp(self):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        self.home = tmp.name
        self.sim = os.path.join(self.home, 'sim')
        os.makedirs(self.sim)
        open(os.path.join(self.sim, 'playback.bin'), 'wb').close()
        self.root = os.path.join(self.home, 'var', 'root')

    def start(self, mode, *photos_and_card):
        done = subprocess.run([os.path.join(SRC, 'tools', 'unit_root.sh'), self.root, SRC, self.sim, mode,
                               *photos_and_card], cwd=self.home, capture_output=True, text=True, timeout=120)
        self.assertEqual(0, done.returncode, done.stderr)
        return done.stderr

    def aside(self):
        return sorted(n for n in os.listdir(os.path.join(self.home, 'var')) if n.startswith('root.old-'))


class FreshRoots(Root):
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


class CardSlot(Root):
    """A card the user moved into the slot, as the README shows, stays in
    from run to run; run.sh's --card copy is taken out at the next run; a
    --card that takes the user's card's place sets it aside, whole."""

    def folder(self, path, name, text):
        os.makedirs(path)
        with open(os.path.join(path, name), 'w') as f:
            f.write(text)

    def files(self, path):
        found = {}
        for name in os.listdir(path):
            with open(os.path.join(path, name)) as f:
                found[name] = f.read()
        return found

    def test_the_users_card_is_kept_and_a_copy_is_taken_out(self):
        photos = os.path.join(self.home, 'photos')
        self.folder(photos, 'PHOTO2.png', 'a picture')
        slot = os.path.join(self.root, 'mnt', 'mmc0')
        self.start('fresh', photos)
        with open(os.path.join(SRC, 'README.md')) as f:
            moves = [m for m in re.findall(r'`([^`]+)`', f.read()) if m.startswith('mv mycard ')]
        self.assertEqual(1, len(moves), 'the README shows how a card is put in')
        self.folder(os.path.join(self.home, 'mycard'), 'POSDemo.txt', 'mine')
        subprocess.run(['bash', '-c', moves[0]], cwd=self.home, check=True, timeout=60)
        for _ in range(2):
            self.start('keep', photos)
            self.assertEqual({'POSDemo.txt': 'mine'}, self.files(slot), 'the user\'s card stays in')

        other = os.path.join(self.home, 'other')
        self.folder(other, 'PHOTO2.png', 'theirs')
        said = self.start('keep', photos, other)
        self.assertEqual({'PHOTO2.png': 'theirs'}, self.files(slot))
        aside = [n for n in os.listdir(os.path.join(self.home, 'var')) if n.startswith('mmc0.old-')]
        self.assertEqual(1, len(aside), said)
        self.assertIn('set aside as %s' % os.path.join(self.home, 'var', aside[0]), said)
        self.assertEqual({'POSDemo.txt': 'mine'}, self.files(os.path.join(self.home, 'var', aside[0])))

        self.start('keep', photos)
        self.assertFalse(os.path.exists(slot), 'the copy of --card is taken out at the next run')
        self.assertEqual({'PHOTO2.png': 'theirs'}, self.files(other), 'its folder of origin stays')
        self.assertTrue(os.path.isdir(os.path.join(self.root, 'mnt')), 'the slots\' folder stays for a card')


if __name__ == '__main__':
    unittest.main()
