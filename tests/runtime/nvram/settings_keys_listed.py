#!/usr/bin/env python3
"""Every 'S' key named in the sources is in data/keys/settings.txt.

The NVRAM task loads only the keys of that list at start (a mark of any other
slot is damage or a key of an older software), so a setting missing from it
would come back with its default at every start. This finds the keys the
sources name as FCID("S...") or as a four-character string "S..." outside
comments.

Usage: settings_keys_listed.py SOURCE_ROOT
"""
import os
import re
import sys

KEY = re.compile(r'(?:FCID\(\s*)?"(S[0-9A-Z]{3})"')


def listed(root):
    with open(os.path.join(root, "data", "keys", "settings.txt")) as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def named(root):
    found = {}
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    code = line.split("//", 1)[0]
                    for key in KEY.findall(code):
                        found.setdefault(key, "%s:%d" % (os.path.relpath(path, root), number))
    return found


def main():
    root = sys.argv[1]
    missing = {k: v for k, v in named(root).items() if k not in listed(root)}
    for key, where in sorted(missing.items()):
        print("%s (%s) is not in data/keys/settings.txt" % (key, where))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
