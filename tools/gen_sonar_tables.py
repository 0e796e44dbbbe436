#!/usr/bin/env python3
"""Turns the sonar processing data of data/sonar/ into sonar_tables.h and
sonar_tables.cpp: the time-varied-gain curves, the sensitivity edge tables of
the imaging colour scale, the fish sizing tables, the matched-filter
coefficients and the two antilog tables of the bottom finder.

The curves and edge tables are given only as sample rows; the rest is
filled in (curves interpolated in log time, edges linearly). The build fails,
naming file and line, when a filled table does not reproduce a given row, or
on a malformed line.

Usage: gen_sonar_tables.py --header <h> --source <cpp> <tvg> <edges> <fish> <matched>
"""
import argparse
import math
import sys
from fractions import Fraction

sys.dont_write_bytecode = True  # no cache files in the source tree
from genlib import data_lines, write_if_changed  # noqa: E402


class DataError(Exception):
    pass


def cells(line, count):
    parts = [p.strip() for p in line.text.split('|')]
    if len(parts) != count:
        raise DataError(f'{line.where}: expected {count} fields separated by |, found {len(parts)}')
    return parts


def pairs(where, text, sep=':'):
    out = []
    for item in text.split():
        a, _, b = item.partition(sep)
        try:
            out.append((int(a), int(b)))
        except ValueError:
            raise DataError(f'{where}: "{item}" is not a pair of numbers') from None
    return out


# ---- time-varied gain -------------------------------------------------------

def run_lengths(where, runs, covers, plan):
    """Run lengths of a curve: a fixed head, runs that grow geometrically from
    34 us, and (long curves) a tail of 136,000 us runs ending in the last run."""
    words = plan.split()
    if words[0] == 'long':
        head, tail_unit, last = [40, 68], 136000, int(words[1])
        tail_count = 5
        tail = [tail_unit] * tail_count + [last]
    elif words[0] == 'imaging':
        head, tail = [408], []
    else:
        raise DataError(f'{where}: unknown run plan "{plan}"')
    middle_count = runs - len(head) - len(tail)
    middle_total = covers - sum(head) - sum(tail)
    if middle_count < 2 or middle_total < 34 * middle_count:
        raise DataError(f'{where}: {runs} runs cannot cover {covers} us with this plan')
    cap = tail[0] if tail else middle_total

    def lengths(g):
        # The first runs stay at 34 us, where the curves fall fastest.
        return [min(cap, max(34, int(round(34 * g ** max(0, i - 10))))) for i in range(middle_count)]

    lo, hi = 1.0, 2.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if sum(lengths(mid)) > middle_total:
            hi = mid
        else:
            lo = mid
    middle = lengths(lo)
    middle[-1] += middle_total - sum(middle)
    if middle[-1] < middle[-2] or (tail and middle[-1] > tail[0]):
        raise DataError(f'{where}: the growing runs do not fit ({middle[-2]}, {middle[-1]})')
    out = head + middle + tail
    assert len(out) == runs and sum(out) == covers
    return out


def in_effect(ends, t):
    """Index of the run in effect at time t: the first whose end is not below t."""
    for i, end in enumerate(ends):
        if end >= t:
            return i
    return len(ends) - 1


def build_curve(line):
    name, runs, covers, plan, points, firsts = cells(line, 6)
    runs, covers = int(runs), int(covers)
    points = pairs(line.where, points)
    firsts = pairs(line.where, firsts, '/')
    lengths = run_lengths(line.where, runs, covers, plan)
    for i, (att, length) in enumerate(firsts):
        if lengths[i] != length:
            raise DataError(f'{line.where}: run {i} lasts {lengths[i]} us, the data says {length}')
    ends, end = [], 0
    for length in lengths:
        end += length
        ends.append(end)
    # Anchors: each given point at the end of the run in effect then, each
    # given first run at its own end.
    anchors = {}
    for t, att in points:
        anchors[ends[in_effect(ends, t)]] = att
    for i, (att, _) in enumerate(firsts):
        anchors[ends[i]] = att
    keys = sorted(anchors)

    def interp(t):
        if t <= keys[0]:
            return anchors[keys[0]]
        if t >= keys[-1]:
            return anchors[keys[-1]]
        for a, b in zip(keys, keys[1:]):
            if a <= t <= b:
                la, lb, lt = math.log(a), math.log(b), math.log(t)
                return anchors[a] + (anchors[b] - anchors[a]) * (lt - la) / (lb - la)
        raise AssertionError

    atts = [int(round(interp(e))) for e in ends]
    for t, att in points:
        got = atts[in_effect(ends, t)]
        if got != att:
            raise DataError(f'{line.where}: at {t} us the curve gives {got}, the data says {att}')
    for i, (att, _) in enumerate(firsts):
        if atts[i] != att:
            raise DataError(f'{line.where}: run {i} gives {atts[i]}, the data says {att}')
    if any(b > a for a, b in zip(atts, atts[1:])):
        raise DataError(f'{line.where}: the attenuation rises somewhere')
    return name, list(zip(atts, lengths))


# ---- sensitivity edges ---------------------------------------------------------

def build_edge(line):
    name, count, rows = cells(line, 3)
    count = int(count)
    given = pairs(line.where, rows)
    given.sort()
    values = []
    for i in range(count):
        below = [g for g in given if g[0] <= i]
        above = [g for g in given if g[0] >= i]
        if above and below:
            (a, va), (b, vb) = below[-1], above[0]
            v = va if a == b else va + Fraction(vb - va, b - a) * (i - a)
        else:
            (a, va), (b, vb) = given[-2], given[-1]
            v = max(Fraction(2), vb + Fraction(vb - va, b - a) * (i - b))
        values.append(int(math.floor(v)))
    for i, v in given:
        if i >= count or values[i] != v:
            raise DataError(f'{line.where}: entry {i} is not reproduced')
    return name, values


def build_dynamic(line):
    text = line.text[len('dynamic'):].strip()
    parts = [p.strip() for p in text.split('|')]
    if len(parts) != 4:
        raise DataError(f'{line.where}: expected 4 fields separated by |')
    name, starts, last0, leading = parts
    starts = sorted(pairs(line.where, starts))
    last0 = int(last0)
    share = Fraction(last0, starts[0][1])
    table = []
    for s in range(31):
        (a, va), (b, vb) = next((p, q) for p, q in zip(starts, starts[1:]) if p[0] <= s <= q[0])
        first = Fraction(va) + Fraction(vb - va, b - a) * (s - a)
        first = Fraction(math.floor(first))
        end = first * share
        table.append([int(math.floor(first - (first - end) * d / 74)) for d in range(75)])
    for item in leading.split():
        row, _, vals = item.partition(':')
        for d, v in enumerate(int(x) for x in vals.split(',')):
            if table[int(row)][d] != v:
                raise DataError(f'{line.where}: row {row} entry {d} is not reproduced')
    if table[0][74] != last0:
        raise DataError(f'{line.where}: row 0 does not end at {last0}')
    return name, table


# ---- fish, matched filter, antilogs -----------------------------------------

def build_fish(line):
    name, peak, rows = cells(line, 3)
    rows = [tuple(int(x) for x in r.split('/')) for r in rows.split()]
    if len(rows) != 11 or any(len(r) != 3 for r in rows):
        raise DataError(f'{line.where}: a sizing table has 11 rows of small/medium/large')
    return name, int(peak), rows


def build_weights(lines):
    given = {}
    for line in lines:
        d, taps = cells(line, 2)
        taps = [int(x) for x in taps.split()]
        if not 1 <= int(d) <= 127 or len(taps) > 64:
            raise DataError(f'{line.where}: pulse 1 to 127 samples, at most 64 taps')
        given[int(d)] = taps + [0] * (64 - len(taps))
    rows = []
    for d in range(1, 128):
        if d in given:
            rows.append(given[d])
            continue
        n = min(d, 64)
        env = [math.exp(-2.0 * k / d) for k in range(n)]
        scale = 128 / sum(env)
        row = [int(round(e * scale)) for e in env]
        row[0] += 128 - sum(row)
        rows.append(row + [0] * (64 - n))
    return rows


def antilog_power():
    return [int(round((2 ** 32 - 1) * 10 ** (-9 * (255 - i) / 255))) for i in range(256)]


def antilog_amp():
    return [int(round(16 * 2 ** (i / 17))) for i in range(256)]


# ---- output -----------------------------------------------------------------

def u8_list(values, per_line=20):
    out = []
    for i in range(0, len(values), per_line):
        out.append('    ' + ', '.join(str(v) for v in values[i:i + per_line]) + ',')
    return '\n'.join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--header', required=True)
    ap.add_argument('--source', required=True)
    ap.add_argument('tvg')
    ap.add_argument('edges')
    ap.add_argument('fish')
    ap.add_argument('matched')
    args = ap.parse_args()
    try:
        curves = [build_curve(l) for l in data_lines(args.tvg)]
        edges, dynamics = [], []
        for l in data_lines(args.edges):
            (dynamics if l.text.startswith('dynamic') else edges).append(
                build_dynamic(l) if l.text.startswith('dynamic') else build_edge(l))
        fish = [build_fish(l) for l in data_lines(args.fish)]
        weights = build_weights(list(data_lines(args.matched)))
    except DataError as e:
        print(f'error: {e}', file=sys.stderr)
        return 1
    power, amp = antilog_power(), antilog_amp()
    assert power[0] == 4 and power[255] == 4294967295 and amp[0] == 16 and amp[255] == 524288

    h = ['// Generated by tools/gen_sonar_tables.py from data/sonar/; do not edit.',
         '#pragma once', '', '#include "s_fishid.h"', '#include "s_tvg.h"', '#include "types.h"', '']
    c = ['// Generated by tools/gen_sonar_tables.py from data/sonar/; do not edit.',
         '#include "sonar_tables.h"', '']
    for name, runs in curves:
        h.append(f'extern const RLE_TVG_DESCRIPTOR TvgCurve{name};')
        c.append(f'static const ATT_DEPTH_PAIR s_TvgRuns{name}[{len(runs)}] = {{')
        for i in range(0, len(runs), 6):
            c.append('    ' + ' '.join(f'{{{a}, {l}}},' for a, l in runs[i:i + 6]))
        c.append('};')
        c.append(f'const RLE_TVG_DESCRIPTOR TvgCurve{name} = {{{len(runs)}, s_TvgRuns{name}}};')
        c.append('')
    for name, values in edges:
        h.append(f'extern const U8 {name}[{len(values)}];')
        c.append(f'const U8 {name}[{len(values)}] = {{\n{u8_list(values)}\n}};')
    for name, table in dynamics:
        h.append(f'extern const U8 {name}[31][75];')
        c.append(f'const U8 {name}[31][75] = {{')
        for row in table:
            c.append('  {\n' + u8_list(row, 25) + '\n  },')
        c.append('};')
    for name, peak, rows in fish:
        h.append(f'extern const FISH_SIZING_TABLE {name};')
        body = ', '.join(f'{{{a}, {b}, {d}}}' for a, b, d in rows)
        c.append(f'const FISH_SIZING_TABLE {name} = {{{peak}, {{{body}}}}};')
    h.append('extern const S8 as8FilterWeights[127][64];')
    c.append('const S8 as8FilterWeights[127][64] = {')
    for row in weights:
        c.append('  {' + ', '.join(str(v) for v in row) + '},')
    c.append('};')
    h.append('extern const U32 g_pu32AntiLogTable[256];')
    h.append('extern const U32 PU32_ANTI_LOG_TABLE_AMP[256];')
    c.append('const U32 g_pu32AntiLogTable[256] = {\n' + u8_list([f'{v}u' for v in power], 8) + '\n};')
    c.append('const U32 PU32_ANTI_LOG_TABLE_AMP[256] = {\n' + u8_list([f'{v}u' for v in amp], 10) + '\n};')
    write_if_changed(args.header, '\n'.join(h) + '\n')
    write_if_changed(args.source, '\n'.join(c) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
