#!/usr/bin/env python3
"""Fails when the top folders of src/ include each other in a circle.

Every quoted #include of a source under src/ that names a file of the tree
makes its folder depend on the folder of that file. The unit is the top
folder (include, picture, platform, runtime, graphics, navmodel, ...); the
program-wide headers of src/include, which every library sees, are the
lowest. Includes that name no file of the tree (system headers, generated
tables) are not followed.

Prints the folders in an order in which each depends only on those before
it, or the circle and the lines that close it."""
import argparse
import os
import re
import sys

SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.c', '.inc')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def component(rel):
    parts = rel.split('/')
    return parts[0] if len(parts) > 1 else '.'


def sources(root):
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, '/')


def dependencies(root):
    """{folder: {folder it includes from: first 'file:line' that does}}"""
    files = list(sources(root))
    by_name = {}
    for rel in files:
        by_name.setdefault(os.path.basename(rel), []).append(rel)
    deps = {component(rel): {} for rel in files}
    for rel in files:
        with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            named = match.group(1)
            targets = [t for t in by_name.get(os.path.basename(named), []) if t.endswith(named)]
            line = text.count('\n', 0, match.start()) + 1
            for target in targets:
                a, b = component(rel), component(target)
                if a != b:
                    deps[a].setdefault(b, f'{rel}:{line} includes {target}')
    return deps


def find_cycle(deps):
    """A list of folders that close a circle, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 'open'
        stack.append(node)
        for nxt in sorted(deps.get(node, {})):
            if state.get(nxt) == 'open':
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 'done'
        return None

    for node in sorted(deps):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def layer_order(deps):
    order, placed = [], set()
    while len(placed) < len(deps):
        ready = sorted(n for n in deps if n not in placed and set(deps[n]) <= placed)
        order.extend(ready)
        placed.update(ready)
    return order


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('root', nargs='?', default=os.path.join(os.path.dirname(__file__), '..', 'src'))
    args = parser.parse_args(argv)
    deps = dependencies(args.root)
    cycle = find_cycle(deps)
    if cycle:
        print('include cycle between top folders: ' + ' -> '.join(cycle))
        for a, b in zip(cycle, cycle[1:]):
            print(f'  {deps[a][b]}')
        return 1
    print('layers, lowest first: ' + ', '.join(layer_order(deps)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
