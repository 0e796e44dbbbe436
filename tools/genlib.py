"""What the build-time generators in tools/ share: reading their line-based
data files and writing their outputs.

A generator imports it after `sys.dont_write_bytecode = True`, so that no
cache files land in the source tree (the build runs the scripts from there).
"""
import math
import os
import sys
from typing import NamedTuple


def path_args(usage, count):
    """The count arguments of a tool that takes only paths: -h or --help
    prints the usage and ends with status 0; an argument that begins with
    '-' is refused with a message (status 1) rather than taken for a file or
    folder name, and a wrong count with the usage."""
    args = sys.argv[1:]
    name = os.path.basename(sys.argv[0])
    if any(a in ('-h', '--help') for a in args):
        print(usage.strip())
        sys.exit(0)
    for a in args:
        if a.startswith('-'):
            sys.exit(f'{name}: {a} looks like an option, not a path ({name} --help)')
    if len(args) != count:
        sys.exit(usage.strip())
    return args


class Line(NamedTuple):
    """One line of a data file that holds more than a comment."""
    where: str   # "file:number", the start of every message about the line
    number: int  # 1 for the first line of the file
    text: str    # the line without its comment, stripped; never empty

    @property
    def fields(self):
        return self.text.split()


def data_lines(path, encoding='utf-8', whole_line_comments=False):
    """The lines of a data file that say something, in file order.

    A '#' starts a comment that runs to the end of the line; with
    whole_line_comments only a line that begins with '#' is one, for files
    whose values may hold the character themselves (quoted text)."""
    with open(path, encoding=encoding) as f:
        for number, raw in enumerate(f, 1):
            if whole_line_comments:
                text = raw.strip()
                if text.startswith('#'):
                    continue
            else:
                text = raw.split('#', 1)[0].strip()
            if text:
                yield Line(f'{path}:{number}', number, text)


def enum_names(path):
    """The names of an enumeration table of data/enums/ (the format of
    gen_enums.py) whose names are numbered 0, 1, 2, ... in file order, so
    that other tables can be indexed by it; the closing NUMBER_OF_ count is
    no name but must equal the number of names. Raises ValueError naming
    the line that breaks the numbering."""
    names = []
    for line in data_lines(path):
        if line.text.startswith('@'):
            continue
        name, _, value = (x.strip() for x in line.text.partition('='))
        if value and int(value, 0) != len(names):
            raise ValueError(f'{line.where}: {name} is not numbered {len(names)}')
        if not name.startswith('NUMBER_OF'):
            names.append(name)
    return names


def write_if_changed(path, data, encoding='utf-8'):
    """Writes text (in the given encoding) or bytes to path unless the file
    already holds exactly that: an unchanged table then rebuilds nothing.
    The file is replaced whole, so that an interrupted run never leaves half
    a file that looks up to date."""
    if isinstance(data, str):
        data = data.encode(encoding)
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)


def quarter_sine_table(path, name, steps, scale):
    """Table `name` of a sine-table file (data/trig/sines.txt: lines
    '<table> <steps> <scale>'): sin(i x 90 degrees / steps) x scale with
    halves rounded up, for i = 0 .. steps. Every sine table of the firmware
    is made here, so they agree wherever they overlap. Raises ValueError when
    the table is missing, given twice, or its steps and scale are not the
    ones its reader is written for."""
    found = None
    for line in data_lines(path):
        fields = line.fields
        if len(fields) != 3:
            raise ValueError(f'{line.where}: expected "<table> <steps> <scale>"')
        if fields[0] != name:
            continue
        if found is not None:
            raise ValueError(f'{line.where}: table {name} given twice')
        found = (int(fields[1], 0), int(fields[2], 0), line.where)
    if found is None:
        raise ValueError(f'{path}: no table {name}')
    if found[:2] != (steps, scale):
        raise ValueError(f'{found[2]}: table {name} must have {steps} steps and scale {scale}')
    return [math.floor(scale * math.sin(i * math.pi / (2 * steps)) + 0.5) for i in range(steps + 1)]
