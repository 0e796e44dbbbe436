#!/usr/bin/env python3
"""The processing-table generator builds the shipped data and refuses data
whose filled tables would lose a given row."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GEN = os.path.join(ROOT, 'tools', 'gen_sonar_tables.py')
DATA = os.path.join(ROOT, 'data', 'sonar')
FILES = ['tvg_curves.txt', 'sensitivity_edges.txt', 'fish_sizing.txt', 'matched_filter.txt']


def run(paths, out):
    return subprocess.run([sys.executable, GEN, '--header', os.path.join(out, 't.h'), '--source',
                           os.path.join(out, 't.cpp')] + paths, capture_output=True, text=True)


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as out:
        shipped = [os.path.join(DATA, f) for f in FILES]
        r = run(shipped, out)
        if r.returncode != 0:
            print('shipped data refused:', r.stderr)
            failures += 1
        broken = {
            'tvg_curves.txt': ('500:156', '500:250'),       # a rise the curve cannot hold
            'sensitivity_edges.txt': ('0:95,94,94,93', '0:95,90,94,93'),  # a row the rule does not give
        }
        for name, (old, new) in broken.items():
            paths = []
            for f in FILES:
                src = os.path.join(DATA, f)
                if f == name:
                    text = open(src).read()
                    assert old in text, (name, old)
                    dst = os.path.join(out, f)
                    open(dst, 'w').write(text.replace(old, new, 1))
                    paths.append(dst)
                else:
                    paths.append(src)
            r = run(paths, out)
            if r.returncode == 0 or 'error:' not in r.stderr:
                print(f'{name}: a lost row was accepted')
                failures += 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
