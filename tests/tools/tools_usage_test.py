#!/usr/bin/env python3
"""Every tool in tools/ answers -h and --help with its usage (status 0) and
changes nothing, and refuses an argument that looks like an option where it
takes a path, again changing nothing: a mistyped option never becomes a file
or a host root of that name."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
SRC = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
TOOLS = os.path.join(SRC, 'tools')
PROBE = '--no-such-option'

# Each tool and the arguments that put an option-like word where it takes a
# path. None: the tool takes no paths (target-test.sh passes its arguments
# to ctest, whose options they are).
PATH_PROBES = {
    'check_includes.py': [PROBE],
    'check_links.py': [PROBE],
    'gen_board.py': [PROBE, 'board.h'],
    'gen_enums.py': ['--out', 'out.h', PROBE],
    'gen_fonts.py': [PROBE],
    'gen_gps_labels.py': ['labels.txt', PROBE, 'out.h'],
    'gen_keys.py': [PROBE],
    'gen_lsvc.py': ['lsvc', PROBE],
    'gen_models.py': ['--out', 'out.h', PROBE],
    'gen_nav_tables.py': [PROBE],
    'gen_nav_wmm.py': ['--out', 'out.h', PROBE],
    'gen_partitions.py': [PROBE, 'config.txt', 'out.h'],
    'gen_pos_demo.py': ['--script', PROBE, '--header', 'out.h'],
    'gen_remote_map.py': ['keys.txt', PROBE],
    'gen_sine_table.py': ['sines.txt', 'sine', PROBE],
    'gen_sonar_palettes.py': [PROBE],
    'gen_sonar_tables.py': [PROBE],
    'gen_test_track.py': ['track.txt', PROBE],
    'gen_text.py': [PROBE],
    'gen_transducers.py': [PROBE, 'features.txt'],
    'gen_tx_layouts.py': [PROBE],
    'gen_units.py': [PROBE],
    'gen_xdcr_menus.py': [PROBE],
    'nmea_replay.py': [PROBE],
    'seed_identity.py': [PROBE],
    'icons/author_svgs.py': [PROBE],
    'icons/gen_icons.py': [PROBE],
    'unitctl': ['shot', PROBE],
    'setup-deps.sh': [PROBE],
    'unit_root.sh': [PROBE, SRC, 'sim', 'fresh'],
    'nav_fixture/nav_fixture': [PROBE],
    'ci/gtest-whole.sh': [PROBE],
    'ci/stress.sh': ['-b', PROBE],
    'ci/target-test.sh': None,
    'ci/tsan-unit.sh': [PROBE],
    'ci/tsan_unit_drive.py': [PROBE, SRC, 'sim'],
}


def is_tool(rel):
    """A script a person runs: a Python file with a main, or one that starts
    with #! (tools/unitctl, the shell scripts)."""
    with open(os.path.join(TOOLS, rel), 'rb') as f:
        text = f.read(200000)
    if rel.endswith('.py'):
        return b"__name__ == '__main__'" in text or b'__name__ == "__main__"' in text
    return text.startswith(b'#!')


def command(rel):
    path = os.path.join(TOOLS, rel)
    with open(path, 'rb') as f:
        python = rel.endswith('.py') or b'python' in f.readline()
    return [sys.executable, path] if python else ['bash', path]


class ToolsUsage(unittest.TestCase):
    def run_tool(self, rel, args):
        """Status and output of the tool run in an empty folder, which must
        stay empty, with the unit's host root an empty folder too."""
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        root = os.path.join(work.name, 'root')
        os.makedirs(root)
        cwd = os.path.join(work.name, 'cwd')
        os.makedirs(cwd)
        env = dict(os.environ, CORVEL_HOST_ROOT=root)
        done = subprocess.run(command(rel) + args, cwd=cwd, env=env, capture_output=True, text=True,
                              timeout=120, stdin=subprocess.DEVNULL)
        self.assertEqual([], os.listdir(cwd), '%s %s wrote into its folder' % (rel, ' '.join(args)))
        self.assertEqual([], os.listdir(root), '%s %s wrote into the host root' % (rel, ' '.join(args)))
        return done.returncode, done.stdout, done.stderr

    def test_the_table_names_every_tool(self):
        found = set()
        for folder, _, files in os.walk(TOOLS):
            for name in files:
                rel = os.path.relpath(os.path.join(folder, name), TOOLS)
                if '__pycache__' not in rel and is_tool(rel):
                    found.add(rel)
        self.assertEqual(sorted(PATH_PROBES), sorted(found))

    def test_help_shows_the_usage(self):
        for rel in PATH_PROBES:
            for flag in ('--help', '-h'):
                with self.subTest(tool=rel, flag=flag):
                    status, out, err = self.run_tool(rel, [flag])
                    self.assertEqual(0, status, err)
                    self.assertIn('usage', out.lower())

    def test_an_option_where_a_path_goes_is_refused(self):
        for rel, args in PATH_PROBES.items():
            if args is None:
                continue
            with self.subTest(tool=rel):
                status, out, err = self.run_tool(rel, args)
                self.assertNotEqual(0, status, out + err)
                said = (out + err).lower()
                self.assertTrue(PROBE in said or 'usage' in said, 'says neither the argument nor the usage: ' + said)


if __name__ == '__main__':
    unittest.main()
