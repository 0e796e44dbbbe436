#!/usr/bin/env python3
"""Turns an enumeration table under data/enums/ into a C++ header.

Input format (one enumeration per file):
  # comment lines and blank lines are ignored
  @enum NAME          the typedef name (required)
  @header file.h      the header's file name; must match the output's name
  @include file.h     an extra #include in the generated header (repeatable)
  @unique             two names may not share a value
  @ascending          values must rise strictly in file order (ordered lists)
  @type U8            not an enumeration but a typedef of that basic type with
                      one named constant per line (for stored byte fields)
  NAME                a name; takes the previous value plus one (0 for the first)
  NAME = value        a name with its given value (decimal, 0x.., negative)
  NAME = OTHER        an alias: the value of an earlier name of the table; the
                      one way two names may share a value under @unique
  NAME = value  # ..  a trailing comment becomes the line's comment in the header

The build fails (exit status 1, message naming file and line) on a malformed
line, a name given twice, and a broken @unique or @ascending rule, so a table
that two pieces of code would read differently never reaches the compiler.

Usage: gen_enums.py --out <header> <table>
"""
import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from genlib import write_if_changed  # noqa: E402

NAME_RE = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')


class TableError(Exception):
    pass


def parse_value(text, known, where):
    """(value, is_alias)"""
    text = text.strip()
    try:
        return int(text, 0), False
    except ValueError:
        pass
    if text in known:
        return known[text], True
    raise TableError(f'{where}: bad value "{text}"')


def load_table(path):
    """Returns (directives, entries); entries are (name, value, comment, line)."""
    directives = {'include': [], 'unique': False, 'ascending': False}
    entries = []
    known = {}
    next_value = 0
    with open(path, encoding='utf-8') as f:
        for number, raw in enumerate(f, 1):
            where = f'{path}:{number}'
            line = raw.rstrip('\n')
            comment = ''
            if '#' in line:
                line, comment = line.split('#', 1)
                comment = comment.strip()
            line = line.strip()
            if not line:
                continue
            if line.startswith('@'):
                parts = line[1:].split(None, 1)
                key = parts[0]
                arg = parts[1].strip() if len(parts) > 1 else ''
                if key in ('enum', 'header'):
                    if not NAME_RE.match(arg.replace('.', '_')):
                        raise TableError(f'{where}: bad @{key} "{arg}"')
                    directives[key] = arg
                elif key == 'type':
                    if not NAME_RE.match(arg):
                        raise TableError(f'{where}: bad @type "{arg}"')
                    directives['type'] = arg
                elif key == 'include':
                    directives['include'].append(arg)
                elif key in ('unique', 'ascending'):
                    directives[key] = True
                else:
                    raise TableError(f'{where}: unknown directive @{key}')
                continue
            alias = False
            if '=' in line:
                name, value_text = line.split('=', 1)
                name = name.strip()
                value, alias = parse_value(value_text, known, where)
            else:
                name, value = line, next_value
            if not NAME_RE.match(name):
                raise TableError(f'{where}: bad name "{name}"')
            if name in known:
                raise TableError(f'{where}: {name} is given twice')
            known[name] = value
            if alias:
                directives.setdefault('aliases', set()).add(name)
            entries.append((name, value, comment, number))
            next_value = value + 1
    if 'enum' not in directives:
        raise TableError(f'{path}: no @enum line')
    return directives, entries


def check_table(path, directives, entries):
    if directives['unique']:
        seen = {}
        aliases = directives.get('aliases', set())
        for name, value, _, number in entries:
            if name in aliases:
                continue
            if value in seen:
                raise TableError(f'{path}:{number}: {name} shares the value {value} '
                                 f'with {seen[value]}')
            seen[value] = name
    if directives['ascending']:
        for (prev, pv, _, _), (name, value, _, number) in zip(entries, entries[1:]):
            if value <= pv:
                raise TableError(f'{path}:{number}: {name} = {value} does not come '
                                 f'after {prev} = {pv}')


def render(path, directives, entries):
    enum = directives['enum']
    out = [f'// Generated by tools/gen_enums.py from {os.path.relpath(path)}; do not edit.',
           '#pragma once', '']
    includes = list(directives['include'])
    if 'types.h' not in includes:
        includes.insert(0, 'types.h')
    for inc in includes:
        out.append(f'#include "{inc}"')
    if includes:
        out.append('')
    width = max(len(n) for n, _, _, _ in entries) if entries else 0
    if 'type' in directives:
        out.append(f'typedef {directives["type"]} {enum};')
        row, close = f'inline constexpr {enum} {{}} = {{}};', []
    else:
        # A fixed underlying type: a number read from a stored setting or a
        # peer is then a valid value of the enumeration even when no name has
        # it, and the enumeration is 32 bits on every target.
        out.append(f'typedef enum tag_{enum} : S32 {{')
        row, close = '    {} = {},', [f'}} {enum};']
    for name, value, comment, _ in entries:
        line = row.format(name.ljust(width), value)
        if comment:
            line += f' // {comment}'
        out.append(line)
    out += close
    out.append('')
    if entries:
        values = [v for _, v, _, _ in entries]
        out.append(f'// Number of names in the table, and its smallest and largest value.')
        out.append(f'inline constexpr int {enum}_NAME_COUNT = {len(entries)};')
        out.append(f'inline constexpr int {enum}_MIN_VALUE = {min(values)};')
        out.append(f'inline constexpr int {enum}_MAX_VALUE = {max(values)};')
        out.append('')
    return '\n'.join(out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', required=True)
    parser.add_argument('table')
    args = parser.parse_args(argv)
    try:
        directives, entries = load_table(args.table)
        check_table(args.table, directives, entries)
    except (TableError, OSError) as e:
        print(f'gen_enums: {e}', file=sys.stderr)
        return 1
    header = directives.get('header')
    if header and header != os.path.basename(args.out):
        print(f'gen_enums: {args.table}: @header {header} does not match the output '
              f'{os.path.basename(args.out)}', file=sys.stderr)
        return 1
    write_if_changed(args.out, render(args.table, directives, entries))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
