#!/usr/bin/env python3
"""The older builders' layout generator builds the shipped table and refuses
rows the transmit block cannot hold."""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GEN = os.path.join(ROOT, 'tools', 'gen_tx_layouts.py')
DATA = os.path.join(ROOT, 'data', 'sonar', 'tx_older_builders.txt')


def run(path, out):
    return subprocess.run([sys.executable, GEN, '--header', os.path.join(out, 't.h'), '--source',
                           os.path.join(out, 't.cpp'), path], capture_output=True, text=True)


def main():
    failures = 0
    with tempfile.TemporaryDirectory() as out:
        r = run(DATA, out)
        if r.returncode != 0:
            print('shipped data refused:', r.stderr)
            failures += 1
        with open(os.path.join(out, 't.h')) as f:
            if f.read().count('    X(') != 14:
                print('the shipped table does not list fourteen builders')
                failures += 1
        broken = {
            'three sequences': 'A | hf:0:0:50 | lf:0:0:50 | di:3:3:50',
            'three pulses': 'A | hf:0:0:50 lf:0:0:50 di:3:3:50',
            'unknown role': 'A | sonar:0:0:50',
            'duty outside the set': 'A | hf:0:0:70',
            'channel outside the set': 'A | hf:4:0:50',
            'channel from a request that has none': 'A | hf:*:0:50',
            'named twice': 'A | hf:0:0:50\nA | lf:0:0:50',
        }
        for why, text in broken.items():
            path = os.path.join(out, 'broken.txt')
            with open(path, 'w') as f:
                f.write(text + '\n')
            r = run(path, out)
            if r.returncode == 0 or 'broken.txt' not in r.stderr:
                print(f'{why}: not refused with its place ({r.returncode}, {r.stderr.strip()})')
                failures += 1
    print('ok' if failures == 0 else f'{failures} failure(s)')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
