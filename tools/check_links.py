#!/usr/bin/env python3
"""Fails when a firmware library reaches past its declared dependencies at
link level, the check beside check_includes.py that the linker cannot make
(every library is linked whole into the firmware, so any definition is found).

Reads a list of the firmware's static libraries, one a line:
    name<TAB>archive<TAB>declared dependencies (comma-separated target names)
as the build writes it (tests/tools/CMakeLists.txt), and runs nm over the
archives. It fails when
  - the declared dependencies between the libraries close a circle;
  - a library uses a symbol that only libraries outside its declared
    dependencies (followed through) define: it calls a library above it, or
    one beside it it never declared. A lower library reaches a higher one only
    through a hook table the higher one installs;
  - a library holds a weak body of a function another library defines: a
    stand-in whose owner has landed, to be deleted;
  - an object holds any weak body written as such (a weak attribute): every
    stand-in has made way for its owner, so one now is a stand-in left in or
    a new one. The weak definitions the compiler makes itself (inline
    functions, templates, virtual tables, static locals of inline functions)
    live in COMDAT section groups and are not counted.
Objects named by --allow (the generated task table, which names every task's
entry) may use any library. Dependencies are those CMake declares, so a new
library needs no entry here.

Prints the libraries in an order in which each depends only on those before
it, or every fault found."""
import argparse
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402  (the same circle search and order)

# nm's symbol classes: strong definitions, weak definitions, references.
STRONG = set('TDBRGSC')
WEAK = set('VW')
UNDEFINED = set('Uw')


def read_libraries(path):
    """{name: (archive, [declared dependencies])}"""
    libs = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line.strip():
                continue
            name, archive, deps = (line.split('\t') + ['', ''])[:3]
            libs[name] = (archive, [d for d in deps.split(',') if d])
    return libs


# "archive:object: [value] class symbol", as nm -A prints each symbol.
NM_LINE = re.compile(r'^.*?:([^:/]+):\s*(?:[0-9a-fA-F]+\s+)?(\S)\s+(\S+)$')


def symbols(nm, archive):
    """[(object, class, symbol)] of one archive."""
    out = subprocess.run([nm, '-A', archive], capture_output=True, text=True, check=True).stdout
    return [m.groups() for m in map(NM_LINE.match, out.splitlines()) if m]


def closure(libs, name):
    """The libraries name depends on, followed through (itself included)."""
    seen, todo = {name}, [name]
    while todo:
        for dep in libs[todo.pop()][1]:
            if dep in libs and dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def declared(libs):
    """{library: {library it declares: None}}, as check_includes orders folders."""
    return {name: {d: None for d in deps if d in libs} for name, (_, deps) in libs.items()}


def demangle(names):
    try:
        out = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True, check=True).stdout
        return dict(zip(names, out.splitlines()))
    except (OSError, subprocess.CalledProcessError):
        return {n: n for n in names}


def faults(libs, table, allowed_objects):
    """The faults as (library, message, symbol) triples."""
    strong, weak = {}, {}
    for name, rows in table.items():
        for _, cls, sym in rows:
            if cls in STRONG:
                strong.setdefault(sym, set()).add(name)
            elif cls in WEAK:
                weak.setdefault(sym, set()).add(name)
    found = []
    for name in sorted(table):
        reach = closure(libs, name)
        seen = set()
        for obj, cls, sym in table[name]:
            if cls not in UNDEFINED or obj in allowed_objects or sym in seen:
                continue
            owners = strong.get(sym, set()) | weak.get(sym, set())
            if not owners or owners & reach:
                continue
            seen.add(sym)
            found.append((name, f'{obj} uses %s of {", ".join(sorted(owners))}, not among its dependencies', sym))
        for sym in sorted(s for s, names in weak.items() if name in names):
            owners = strong.get(sym, set()) - {name}
            if owners:
                found.append((name, f'a weak body of %s, which {", ".join(sorted(owners))} defines', sym))
    return found


# readelf -gsW prints, for each object of an archive, "File: archive(object)",
# its section groups with their member sections ("   [   15]   .text._Z1fv")
# and its symbol table ("  23: 0000000000000045  39 FUNC WEAK DEFAULT  11 name").
READELF_FILE = re.compile(r'^File: .*\((.*)\)$')
READELF_MEMBER = re.compile(r'^\s+\[\s*(\d+)\]\s+\S+$')
READELF_WEAK = re.compile(r'^\s*\d+:\s+\S+\s+\S+\s+\S+\s+WEAK\s+\S+(?:\s+\[[^\]]*\])?\s+(\d+)\s+(\S+)$')


def weak_bodies(readelf, libs):
    """The weak definitions outside COMDAT groups, as (library, message,
    symbol) triples like faults'."""
    found = []
    for name in sorted(libs):
        out = subprocess.run([readelf, '-gsW', libs[name][0]], capture_output=True, text=True, check=True).stdout
        obj, grouped = '', set()
        for line in out.splitlines():
            m = READELF_FILE.match(line)
            if m:
                obj, grouped = m.group(1), set()
                continue
            m = READELF_MEMBER.match(line)
            if m:
                grouped.add(m.group(1))
                continue
            m = READELF_WEAK.match(line)
            if m and m.group(1) not in grouped:
                message = f'{obj} keeps a weak body of %s: a stand-in, or its owner\'s definition made weak'
                found.append((name, message, m.group(2)))
    return found


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('libraries', help='the list the build writes')
    parser.add_argument('--nm', default='nm')
    parser.add_argument('--readelf', default='readelf')
    parser.add_argument('--allow', action='append', default=[], help='an object file that may use any library')
    args = parser.parse_args(argv)
    libs = read_libraries(args.libraries)
    cycle = check_includes.find_cycle(declared(libs))
    if cycle:
        print('the declared dependencies close a circle: ' + ' -> '.join(cycle))
        return 1
    missing = sorted(name for name, (archive, _) in libs.items() if not os.path.exists(archive))
    if missing:
        print('not built: ' + ', '.join(missing))
        return 1
    table = {name: symbols(args.nm, archive) for name, (archive, _) in libs.items()}
    found = faults(libs, table, set(args.allow)) + weak_bodies(args.readelf, libs)
    if found:
        names = demangle(sorted({sym for _, _, sym in found}))
        for name, message, sym in found:
            print(f'{name}: ' + message % names[sym])
        print(f'{len(found)} link-level layer faults')
        return 1
    print('libraries, lowest first: ' + ', '.join(check_includes.layer_order(declared(libs))))
    return 0


if __name__ == '__main__':
    sys.exit(main())
