#!/usr/bin/env python3
"""Builds the constant tables of the navigation math from data/nav/.

Outputs (each a C++ header):
  --datum-types   DATUM_PLANE and ELLIPSOID enumerations (public)
  --datum-tables  the GeodeticDatum rows and the ellipsoid table
  --klat          KlatTable, 88 distance-correction factors by latitude
  --nav-tables    anSinTable (Q16 sine by whole degree, from the sine
                  tables of data/trig/sines.txt, --sines) and
                  au16ScalingMMPerKm (Mercator metres per 1024 ground metres
                  by latitude band)

Only some rows of KlatTable and au16ScalingMMPerKm are fixed (the anchor
files); the others follow a smooth curve: the anchors are divided by the plain
cosine law (cos(latitude), respectively 1024 / cos(latitude)), the resulting
correction factor is interpolated with a monotone cubic (Fritsch-Carlson), and
the law times the correction is rounded. The build fails when an anchor row
does not come out exactly, when a table is not monotone, or when a datum's da
and df disagree with its ellipsoid's published axes.

Usage: gen_nav_tables.py --datums F --ellipsoids F --klat-anchors F
       --scaling-anchors F --sines F --datum-types OUT --datum-tables OUT --klat OUT
       --nav-tables OUT
"""
import argparse
import math
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from genlib import data_lines, quarter_sine_table, write_if_changed  # noqa: E402

# The Mercator sphere of the navigation math and WGS 84's axes.
SPHERE_RADIUS = 6378388.0
WGS84_A = 6378137.0
WGS84_F = 0.00335281066474748

SIN_ROWS = 91
SCALING_ROWS = 256
KLAT_ROWS = 88


class DataError(Exception):
    pass


def number(text, where):
    try:
        return float(text)
    except ValueError:
        raise DataError(f'{where}: "{text}" is not a number')


def load_ellipsoids(path):
    rows = []
    for where, _, text in data_lines(path):
        fields = text.split()
        if len(fields) != 3:
            raise DataError(f'{where}: expected name, a and 1/f')
        a = number(fields[1], where)
        inv_f = number(fields[2], where)
        f = 1.0 / inv_f
        rows.append((fields[0], a, 2.0 * f - f * f, f))
    names = [r[0] for r in rows]
    if len(rows) != 27 or names[0] != '_AIRY' or names[-1] != '_WGS_84':
        raise DataError(f'{path}: expected 27 ellipsoids from _AIRY to _WGS_84')
    if len(set(names)) != len(names):
        raise DataError(f'{path}: an ellipsoid is named twice')
    return rows


def load_datums(path, ellipsoids):
    by_name = {r[0]: r for r in ellipsoids}
    names = []   # (value, enumerator) of every datum the file names
    rows = []    # (value, enumerator, ellipsoid, da, df, dx, dy, dz)
    for where, _, text in data_lines(path):
        fields = text.split()
        value = int(fields[0])
        names.append((value, fields[1]))
        if len(fields) == 3 and fields[2] == '-':
            continue
        if len(fields) != 8:
            raise DataError(f'{where}: expected value, name, ellipsoid, da, df, dx, dy, dz')
        ell = fields[2]
        if ell not in by_name:
            raise DataError(f'{where}: unknown ellipsoid {ell}')
        da, df, dx, dy, dz = (number(t, where) for t in fields[3:])
        _, a, _, f = by_name[ell]
        # da and df are derived data: a datum row that disagrees with its
        # ellipsoid would shift every position by the wrong amount.
        if abs((WGS84_A - a) - da) > 1e-3 or abs((WGS84_F - f) * 1e4 - df) > 1e-7:
            raise DataError(f'{where}: da/df do not match ellipsoid {ell}')
        rows.append((value, fields[1], ell, da, df, dx, dy, dz))
    values = [v for v, _ in names]
    if len(set(values)) != len(values) or len(set(n for _, n in names)) != len(names):
        raise DataError(f'{path}: a datum value or name is given twice')
    if rows[-1][1] != 'NO_MORE_DATUMS' or rows[-1][0] != 124:
        raise DataError(f'{path}: the last row must be NO_MORE_DATUMS 124')
    if len(rows) != 31:
        raise DataError(f'{path}: expected 31 shift rows, found {len(rows)}')
    return sorted(names), rows


def load_anchors(path):
    anchors = []
    for where, _, text in data_lines(path):
        fields = text.split()
        if len(fields) != 2:
            raise DataError(f'{where}: expected index and value')
        anchors.append((int(fields[0]), number(fields[1], where)))
    if [a[0] for a in anchors] != sorted(set(a[0] for a in anchors)):
        raise DataError(f'{path}: indices must rise strictly')
    return anchors


def pchip(xs, ys):
    """Monotone cubic interpolation through (xs, ys) (Fritsch-Carlson)."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    delta = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    m[0], m[-1] = delta[0], delta[-1]
    for i in range(1, n - 1):
        if delta[i - 1] * delta[i] <= 0:
            m[i] = 0.0
        else:
            w1 = 2 * h[i] + h[i - 1]
            w2 = h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / delta[i - 1] + w2 / delta[i])

    def value(x):
        if x <= xs[0]:
            return ys[0]
        if x >= xs[-1]:
            return ys[-1]
        i = max(k for k in range(n - 1) if xs[k] <= x)
        t = (x - xs[i]) / h[i]
        h00 = (1 + 2 * t) * (1 - t) ** 2
        h10 = t * (1 - t) ** 2
        h01 = t * t * (3 - 2 * t)
        h11 = t * t * (t - 1)
        return h00 * ys[i] + h10 * h[i] * m[i] + h01 * ys[i + 1] + h11 * h[i] * m[i + 1]
    return value


def fitted_table(rows, law, anchors, rounding, path):
    """Rows of law(i) x correction(i), the correction interpolated between anchors."""
    xs = [a[0] for a in anchors]
    correction = pchip(xs, [v / law(i) for i, v in anchors])
    table = [rounding(law(i) * correction(i)) for i in range(rows)]
    for i, v in anchors:
        if table[i] != v:
            raise DataError(f'{path}: row {i} comes out {table[i]}, not {v}')
    return table


def band_latitude(band):
    """Latitude (radians) of the northing band * 65536 on the Mercator sphere."""
    return 2.0 * math.atan(math.exp(band * 65536.0 / SPHERE_RADIUS)) - math.pi / 2.0


def round_half_up(v):
    return int(math.floor(v + 0.5))


def scaling_table(path):
    table = fitted_table(SCALING_ROWS, lambda i: 1024.0 / math.cos(band_latitude(i)),
                         load_anchors(path), round_half_up, path)
    if any(b < a for a, b in zip(table, table[1:])) or max(table) > 0xFFFF:
        raise DataError(f'{path}: the fitted table does not rise monotonically within U16')
    return table


def klat_table(path):
    table = fitted_table(KLAT_ROWS, lambda k: math.cos(math.radians(k)),
                         load_anchors(path), lambda v: round(v, 4), path)
    if any(b > a for a, b in zip(table, table[1:])):
        raise DataError(f'{path}: the fitted table does not fall monotonically')
    return table


def sine_table(path):
    """anSinTable: the whole-degree table of the firmware's one sine source."""
    return quarter_sine_table(path, 'nav', SIN_ROWS - 1, 65536)


def c_double(v):
    text = repr(float(v))
    return text if ('.' in text or 'e' in text or 'inf' in text) else text + '.0'


def rows_text(values, per_line, fmt):
    out = []
    for i in range(0, len(values), per_line):
        out.append('    ' + ', '.join(fmt(v) for v in values[i:i + per_line]) + ',')
    return '\n'.join(out)


HEADER = '// Generated by tools/gen_nav_tables.py from data/nav/; do not edit.\n#pragma once\n\n'


def datum_types_text(names, ellipsoids):
    out = [HEADER, '#include "types.h"\n\n']
    out.append('// Map datums (the setting "SDTM"). Only the datums with a shift row or a\n'
               '// special role are named; every other value up to NO_MORE_DATUMS is a\n'
               '// datum of the menu without a row, which gets zero shifts.\n')
    out.append('typedef enum tag_DATUM_PLANE : S32 {\n')
    out += [f'    {n} = {v},\n' for v, n in names]
    out.append('} DATUM_PLANE;\n\n')
    out.append('// Reference ellipsoids named by the datums.\n')
    out.append('typedef enum tag_ELLIPSOID : S32 {\n')
    out += [f'    {r[0]} = {i},\n' for i, r in enumerate(ellipsoids)]
    out.append(f'    _NO_MORE_ELLIPSOIDS = {len(ellipsoids)},\n')
    out.append('} ELLIPSOID;\n')
    return ''.join(out)


def datum_tables_text(rows, ellipsoids):
    out = [HEADER, '// Included by u_datum.cpp only.\n\n']
    out.append(f'static constexpr ELLIPSOID_SPEC s_aEllipsoid[{len(ellipsoids) + 1}] = {{\n')
    for name, a, e2, f in ellipsoids:
        out.append(f'    {{{c_double(a)}, {c_double(e2)}, {c_double(f)}}}, // {name}\n')
    out.append('    {0.0, 0.0, 0.0}, // _NO_MORE_ELLIPSOIDS\n};\n\n')
    out.append(f'static constexpr GEODETIC_DATUM s_aGeodeticDatum[{len(rows)}] = {{\n')
    for value, name, ell, da, df, dx, dy, dz in rows:
        out.append(f'    {{{name}, {ell}, {{{c_double(da)}, {c_double(df)}, {c_double(dx)}, '
                   f'{c_double(dy)}, {c_double(dz)}}}}},\n')
    out.append('};\n')
    return ''.join(out)


def klat_text(table):
    return (HEADER + '// Included by nv_distn.cpp only: entry k is the factor for latitude k degrees.\n'
            f'static constexpr double s_adKlatTable[{len(table)}] = {{\n'
            + rows_text(table, 8, lambda v: f'{v:.4f}') + '\n};\n')


def nav_tables_text(sines, scaling):
    return (HEADER + '#include "types.h"\n\n'
            '// Included by u_nav.cpp only.\n'
            '// Entry k: round(65536 x sin(k degrees)).\n'
            f'static constexpr S32 s_anSinTable[{len(sines)}] = {{\n'
            + rows_text(sines, 10, str) + '\n};\n\n'
            '// Entry i: Mercator metres per 1024 ground metres for northings whose\n'
            '// magnitude rounds to i x 65536.\n'
            f'static constexpr U16 s_au16ScalingMMPerKm[{len(scaling)}] = {{\n'
            + rows_text(scaling, 12, str) + '\n};\n')


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ('datums', 'ellipsoids', 'klat-anchors', 'scaling-anchors',
                 'sines', 'datum-types', 'datum-tables', 'klat', 'nav-tables'):
        p.add_argument('--' + name, required=True)
    args = p.parse_args()
    try:
        ellipsoids = load_ellipsoids(args.ellipsoids)
        names, rows = load_datums(args.datums, ellipsoids)
        klat = klat_table(args.klat_anchors)
        scaling = scaling_table(args.scaling_anchors)
        sines = sine_table(args.sines)
    except (DataError, OSError, ValueError) as e:
        print(f'gen_nav_tables: {e}', file=sys.stderr)
        return 1
    write_if_changed(args.datum_types, datum_types_text(names, ellipsoids))
    write_if_changed(args.datum_tables, datum_tables_text(rows, ellipsoids))
    write_if_changed(args.klat, klat_text(klat))
    write_if_changed(args.nav_tables, nav_tables_text(sines, scaling))
    return 0


if __name__ == '__main__':
    sys.exit(main())
