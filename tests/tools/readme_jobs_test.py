#!/usr/bin/env python3
"""The README says what CORVEL_JOBS sets in ./test.sh: the compile jobs and
ctest's jobs, with the number of tests ctest then runs at once. The figures
are worked out from test.sh's own lines, so the README cannot drift from
it."""
import os
import re
import subprocess
import unittest

SRC = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))


def read(name):
    with open(os.path.join(SRC, name)) as f:
        return f.read()


class ReadmeJobs(unittest.TestCase):
    def test_the_readme_gives_test_sh_s_figures(self):
        script = read('test.sh')
        lines = script.splitlines()
        settings = [line for line in lines if re.match(r'(jobs|units)=', line)]
        builds = [line for line in lines if line.startswith('cmake --build')]
        runs = [line for line in lines if line.startswith('ctest ') and ' -j ' in line]
        self.assertEqual(1, len(builds))
        self.assertEqual(1, len(runs))
        self.assertIn('-j "$jobs"', builds[0], 'the compile jobs are CORVEL_JOBS')
        # The ctest line's job count for CORVEL_JOBS=3, as test.sh works it out.
        count = re.search(r' -j (\$\(\(.*?\)\)|\S+)', runs[0]).group(1)
        shown = subprocess.run(['bash', '-c', '\n'.join(settings) + '\necho ' + count],
                               env=dict(os.environ, CORVEL_JOBS='3'), capture_output=True, text=True,
                               check=True).stdout.strip()
        readme = ' '.join(read('README.md').split())
        for phrase in ("sets the compile jobs and ctest's jobs too",
                       '`CORVEL_JOBS=3` runs up to %s tests at once' % shown):
            self.assertTrue(phrase in readme, 'the README does not say: ' + phrase)


if __name__ == '__main__':
    unittest.main()
