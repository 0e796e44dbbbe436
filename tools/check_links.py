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
With --src (the source tree) it also fails when
  - include order and link order disagree: the folders' includes
    (check_includes.py) and the libraries' declared dependencies, taken
    together, close a circle (folder A includes B's header while B links A,
    or a longer chain of the two);
  - a hook table (a struct named ..._HOOKS of function pointers that a
    folder above fills in and installs) has an entry that is not listed in
    the hook list (--hooks, layer_hooks.txt beside this script): a lower
    folder may reach up only for a notice or for what the screens above
    hold, and each such entry is named there once, with what it tells.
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


def library_folders(path, src_root):
    """{library: top folder of src/ it is built from}, from the fourth column
    of the list (the library's source folder); libraries from outside src/
    have none."""
    folders = {}
    root = os.path.realpath(src_root)
    with open(path, encoding='utf-8') as f:
        for line in f:
            cols = line.rstrip('\n').split('\t')
            if len(cols) < 4 or not cols[3]:
                continue
            rel = os.path.relpath(os.path.realpath(cols[3]), root).replace(os.sep, '/')
            if not rel.startswith('..'):
                folders[cols[0]] = check_includes.component(rel + '/x') if rel != '.' else '.'
    return folders


def include_link_faults(libs, folders, src_root):
    """A circle the folders' includes and the libraries' links close together,
    as printable lines; none when the two orders agree."""
    deps = {a: {b: f'includes: {why}' for b, why in bs.items()}
            for a, bs in check_includes.dependencies(src_root).items()}
    for name, (_, declared_deps) in libs.items():
        a = folders.get(name)
        for dep in declared_deps:
            b = folders.get(dep)
            if a is not None and b is not None and a != b:
                deps.setdefault(a, {}).setdefault(b, f'links: {name} links {dep}')
                deps.setdefault(b, {})
    cycle = check_includes.find_cycle(deps)
    if not cycle:
        return []
    return ['include and link order disagree, a circle: ' + ' -> '.join(cycle)] + \
        [f'  {a} -> {b} {deps[a][b]}' for a, b in zip(cycle, cycle[1:])]


HOOK_TABLE = re.compile(r'struct(?:\s+\w+)?\s*\{(?P<body>[^{}]*)\}\s*(?P<name>\w+_HOOKS)\s*;', re.S)
HOOK_ENTRY = re.compile(r'\(\s*\*\s*(\w+)\s*\)\s*\(')


def hook_entries(src_root):
    """{'TYPE.entry': 'folder/header'} of every hook table of the tree."""
    found = {}
    for rel in check_includes.sources(src_root):
        if not rel.endswith('.h'):
            continue
        with open(os.path.join(src_root, rel), encoding='utf-8', errors='replace') as f:
            text = f.read()
        for table in HOOK_TABLE.finditer(text):
            for entry in HOOK_ENTRY.findall(table.group('body')):
                found[f'{table.group("name")}.{entry}'] = rel
    return found


def read_hook_list(path):
    """{'TYPE.entry': kind}; a line is 'kind TYPE.entry  what it tells', kind
    'notice' (something changed, do it now), 'screen' (what the screens above
    hold or draw) or 'rule' (a rule of a higher folder still reached by hook,
    to move down: listed so that it is seen, never to be added to)."""
    kinds = {}
    with open(path, encoding='utf-8') as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if len(words) >= 2:
                kinds[words[1]] = words[0]
    return kinds


def hook_faults(src_root, hook_list):
    """(faults, rules still reached by hook) as printable lines."""
    entries = hook_entries(src_root)
    listed = read_hook_list(hook_list)
    faults = []
    for key, rel in sorted(entries.items()):
        kind = listed.get(key)
        if kind is None:
            faults.append(f'{rel}: hook {key} is not in {os.path.basename(hook_list)}: a lower folder reaches up '
                          'by hook only for a notice or the screens\' state; a rule belongs below')
        elif kind not in ('notice', 'screen', 'rule'):
            faults.append(f'{os.path.basename(hook_list)}: {key} has no kind notice, screen or rule ({kind})')
    faults += [f'{os.path.basename(hook_list)}: {key} names no hook of the tree; drop it'
               for key in sorted(set(listed) - set(entries))]
    rules = sorted(key for key in entries if listed.get(key) == 'rule')
    return faults, rules


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('libraries', help='the list the build writes')
    parser.add_argument('--nm', default='nm')
    parser.add_argument('--readelf', default='readelf')
    parser.add_argument('--allow', action='append', default=[], help='an object file that may use any library')
    parser.add_argument('--src', help='the source tree: also check include against link order, and the hooks')
    parser.add_argument('--hooks', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), 'layer_hooks.txt'),
                        help='the hook entries a lower folder may call up by')
    args = parser.parse_args(argv)
    libs = read_libraries(args.libraries)
    cycle = check_includes.find_cycle(declared(libs))
    if cycle:
        print('the declared dependencies close a circle: ' + ' -> '.join(cycle))
        return 1
    if args.src:
        tree_faults = include_link_faults(libs, library_folders(args.libraries, args.src), args.src)
        found_hooks, rules = hook_faults(args.src, args.hooks)
        tree_faults += found_hooks
        if tree_faults:
            print('\n'.join(tree_faults))
            return 1
        if rules:
            print('rules of higher folders still reached by hook: ' + ', '.join(rules))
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
