#!/usr/bin/env python3
"""Turns data/sonar/xdcr_menus.txt (the sonar's per-transducer menu lines and
view layers) into xdcr_menu_tables.h and xdcr_menu_tables.cpp.

Every text is looked up in the language texts (data/text/strings/*.txt) by
its English text, or by its table name when written @Name; the transducer
names of data/sonar/transducers.txt become text tables the same way. The
build fails, naming file and line, on a malformed line, a name given twice,
an unknown pane list, choice list, limits or steps table, a text without a
language table, a choice value that does not fit 32 bits and a pane token
that is no view number with F, L or R.

Usage: gen_xdcr_menus.py --header <h> --source <cpp> --transducers <txt>
                         <xdcr_menus.txt> <strings.txt>...
"""
import argparse
import json
import os
import re
import shlex
import struct
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from genlib import data_lines, write_if_changed  # noqa: E402

ID_RE = re.compile(r'^[A-Z][A-Z0-9_]*$')
CNAME_RE = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')
PANE_RE = re.compile(r'^(\d+)([FLR])$')
PANE_NAMES = {'F': 'SPLIT_FULL_WINDOW', 'L': 'SPLIT_LEFT_WINDOW', 'R': 'SPLIT_RIGHT_WINDOW'}
ROUTES = {'hot': 'XDCR_HOT', 'main': 'XDCR_MAIN', 'sub': 'XDCR_SUB'}
CONTROLS = {'progress': 'XDCR_PROGRESS', 'selector': 'XDCR_SELECTOR', 'iconsel': 'XDCR_ICON_SELECTOR',
            'slider': 'XDCR_SLIDER', 'varslider': 'XDCR_VAR_SLIDER', 'action': 'XDCR_ACTION',
            'submenu': 'XDCR_SUB_MENU'}
ITEM_FIELDS = {'where', 'key', 'pri', 'lvl', 'icon', 'limits', 'sulimits', 'steps', 'choices', 'icons',
               'left', 'right', 'fn', 'panes', 'offpanes'}


class DataError(Exception):
    pass


class Texts:
    """English text -> table name, from the language text files."""

    def __init__(self, paths):
        self.by_name, self.by_english = {}, {}
        for path in sorted(paths):
            name = None
            for line in data_lines(path, whole_line_comments=True):
                m = re.match(r'^\[([A-Za-z_][A-Za-z0-9_]*)\]$', line.text)
                if m:
                    name = m.group(1)
                    continue
                m = re.match(r'^english\s*=\s*(".*")$', line.text)
                if m and name is not None:
                    english = json.loads(m.group(1))
                    self.by_name[name] = english
                    self.by_english.setdefault(english, name)

    def table(self, where, text):
        if text.startswith('@'):
            if text[1:] not in self.by_name:
                raise DataError(f'{where}: no text table named {text[1:]}')
            return text[1:]
        if text not in self.by_english:
            raise DataError(f'{where}: no language text for "{text}" (add it to data/text/strings/)')
        return self.by_english[text]


def fcid(where, text):
    if len(text) != 4 or not text.isascii():
        raise DataError(f'{where}: "{text}" is no four-character key')
    return f'FCID("{text}")'


def value_of(where, text):
    """A choice value as the U32 the selector stores."""
    if text.startswith("'") and text.endswith("'"):
        return fcid(where, text[1:-1])
    try:
        if re.match(r'^-?\d+$', text):
            v = int(text)
            if not -(1 << 31) <= v < (1 << 32):
                raise DataError(f'{where}: {text} does not fit 32 bits')
            return f'0x{v & 0xFFFFFFFF:X}u'
        bits = struct.unpack('<I', struct.pack('<f', float(text)))[0]
        return f'0x{bits:08X}u /* {text}f */'
    except ValueError:
        raise DataError(f'{where}: bad value {text}') from None


def split_fields(where, rest):
    try:
        return shlex.split(rest, posix=True)
    except ValueError as e:
        raise DataError(f'{where}: {e}') from None


class Tables:
    def __init__(self, texts):
        self.texts = texts
        self.panes, self.choices, self.icons, self.limits, self.steps = {}, {}, {}, {}, {}
        self.items, self.layers, self.infos, self.titles = [], [], [], []
        self.ids = set()

    def claim(self, where, kind, name):
        if not ID_RE.match(name):
            raise DataError(f'{where}: bad name {name}')
        if (kind, name) in self.ids:
            raise DataError(f'{where}: {kind} {name} given twice')
        self.ids.add((kind, name))

    def parse_panes(self, where, tokens):
        out = []
        for tok in tokens:
            if tok.startswith('@'):
                if tok[1:] not in self.panes:
                    raise DataError(f'{where}: unknown pane list {tok[1:]}')
                out += self.panes[tok[1:]]
            elif tok.startswith('-'):
                m = PANE_RE.match(tok[1:])
                if not m or (int(m.group(1)), m.group(2)) not in out:
                    raise DataError(f'{where}: {tok} drops no pane of the list')
                out.remove((int(m.group(1)), m.group(2)))
            else:
                m = PANE_RE.match(tok)
                if not m:
                    raise DataError(f'{where}: bad pane {tok}')
                out.append((int(m.group(1)), m.group(2)))
        return out

    def line(self, line):
        where = line.where
        head, _, rest = line.text.partition(' ')
        rest = rest.strip()
        if head in ('panes', 'choices', 'icons', 'limits', 'steps'):
            name, eq, body = rest.partition('=')
            name = name.strip()
            if not eq:
                raise DataError(f'{where}: expected {head} NAME = ...')
            self.claim(where, head, name)
            getattr(self, 'def_' + head)(where, name, body.strip())
        elif head == 'item':
            self.def_item(where, split_fields(where, rest))
        elif head == 'layer':
            self.def_layer(where, rest.split())
        elif head == 'info':
            f = rest.split()
            if len(f) != 3 or not f[2].startswith('user='):
                raise DataError(f'{where}: expected info ID LAYER user=VALUE')
            self.claim(where, 'info', f[0])
            self.infos.append((f[0], int(f[1]), int(f[2][5:], 0)))
        elif head == 'title':
            f = split_fields(where, rest)
            if len(f) != 2:
                raise DataError(f'{where}: expected title ID "Text"')
            self.claim(where, 'title', f[0])
            self.titles.append((f[0], self.texts.table(where, f[1])))
        else:
            raise DataError(f'{where}: unknown line kind {head}')

    def def_panes(self, where, name, body):
        self.panes[name] = self.parse_panes(where, body.split())

    def def_choices(self, where, name, body):
        out = []
        for part in body.split('|'):
            f = split_fields(where, part.replace("'", "\\'"))
            if len(f) != 2:
                raise DataError(f'{where}: expected "Text" value')
            out.append((self.texts.table(where, f[0]), value_of(where, f[1].replace("\\'", "'"))))
        self.choices[name] = out

    def def_icons(self, where, name, body):
        out = []
        for part in body.split('|'):
            f = part.split()
            if len(f) != 2 or not CNAME_RE.match(f[0]):
                raise DataError(f'{where}: expected icon value')
            out.append((f[0], value_of(where, f[1])))
        self.icons[name] = out

    def def_limits(self, where, name, body):
        rows = [r.split() for r in body.split(';')]
        if any(len(r) != 4 for r in rows) or rows[-1][0] != 'U_NONE':
            raise DataError(f'{where}: expected UNIT min max step rows, U_NONE last')
        self.limits[name] = rows

    def def_steps(self, where, name, body):
        rows = [r.split() for r in body.split(';')]
        if any(len(r) != 3 for r in rows) or rows[-1][0] != 'U_NONE':
            raise DataError(f'{where}: expected UNIT first second rows, U_NONE last')
        self.steps[name] = rows

    def def_layer(self, where, f):
        if len(f) < 4 or f[2] not in PANE_NAMES:
            raise DataError(f'{where}: expected layer ID VIEW PANE draw=... key=...')
        self.claim(where, 'layer', f[0])
        opts = {'split': None, 'horizontal': False, 'hidden': False}
        for tok in f[3:]:
            k, eq, v = tok.partition('=')
            if k in ('horizontal', 'hidden') and not eq:
                opts[k] = True
            elif k in ('draw', 'key', 'split') and eq:
                opts[k] = v
            else:
                raise DataError(f'{where}: bad layer field {tok}')
        if 'draw' not in opts or 'key' not in opts or not CNAME_RE.match(opts['draw']):
            raise DataError(f'{where}: a layer needs draw= and key=')
        self.layers.append((f[0], int(f[1]), PANE_NAMES[f[2]], opts['draw'], fcid(where, opts['key']),
                            fcid(where, opts['split']) if opts['split'] else '0',
                            opts['horizontal'], not opts['hidden']))

    def ref(self, where, table, kind, name):
        if name is None:
            return 'nullptr'
        if name not in table:
            raise DataError(f'{where}: unknown {kind} {name}')
        return f'&g_sXdcr{kind.capitalize()}_{name}'

    def def_item(self, where, f):
        if len(f) < 3:
            raise DataError(f'{where}: expected item ID KIND "Title" fields')
        ident, kind, title = f[0], f[1], f[2]
        self.claim(where, 'item', ident)
        route, _, control = kind.partition('.')
        if route not in ROUTES or control not in CONTROLS:
            raise DataError(f'{where}: unknown kind {kind}')
        fields = {}
        for tok in f[3:]:
            k, eq, v = tok.partition('=')
            if not eq or k not in ITEM_FIELDS or k in fields:
                raise DataError(f'{where}: bad field {tok}')
            fields[k] = v
        if route == 'hot' and 'panes' not in fields:
            raise DataError(f'{where}: an express line needs panes=')
        if route != 'hot' and 'where' not in fields:
            raise DataError(f'{where}: a main or sub-menu line needs where=')
        if control in ('selector',) and 'choices' not in fields:
            raise DataError(f'{where}: a selector needs choices=')
        if control == 'iconsel' and 'icons' not in fields:
            raise DataError(f'{where}: an icon selector needs icons=')
        if control in ('progress', 'slider', 'varslider') and 'limits' not in fields:
            raise DataError(f'{where}: a {control} needs limits=')
        if control == 'action' and 'fn' not in fields:
            raise DataError(f'{where}: an action needs fn=')
        for k in ('pri', 'lvl'):
            if k not in fields or not CNAME_RE.match(fields[k]):
                raise DataError(f'{where}: {k}= missing or bad')
        t = self.texts
        choices = 'nullptr'
        if 'choices' in fields:
            choices = self.ref(where, self.choices, 'choices', fields['choices'])
        elif 'icons' in fields:
            choices = self.ref(where, self.icons, 'icons', fields['icons'])
        panes = fields.get('panes')
        self.items.append({
            'id': ident, 'route': ROUTES[route], 'control': CONTROLS[control],
            'title': t.table(where, title),
            'where': t.table(where, fields['where']) if 'where' in fields else None,
            'key': fcid(where, fields['key']) if 'key' in fields else '0',
            'pri': fields['pri'], 'lvl': fields['lvl'],
            'icon': f'&{fields["icon"]}' if 'icon' in fields else 'nullptr',
            'limits': self.ref(where, self.limits, 'limits', fields.get('limits')),
            'sulimits': self.ref(where, self.limits, 'limits', fields.get('sulimits', fields.get('limits'))),
            'steps': self.ref(where, self.steps, 'steps', fields.get('steps')),
            'choices': choices,
            'left': t.table(where, fields['left']) if 'left' in fields else None,
            'right': t.table(where, fields['right']) if 'right' in fields else None,
            'fn': fields.get('fn', 'nullptr'),
            'panes': self.ref(where, self.panes, 'panes', panes),
            'offpanes': self.ref(where, self.panes, 'panes', fields.get('offpanes', panes)),
        })


def transducer_names(path, texts):
    names = []
    for line in data_lines(path):
        cols = [c.strip() for c in line.text.split('|')]
        if len(cols) != 4:
            raise DataError(f'{line.where}: expected: id | label | name | mask')
        names.append(texts.table(line.where, cols[2]))
    return names


def text_or_null(name):
    return name if name else 'nullptr'


def emit(tables, xdcr_names, src):
    h = [f'// Generated by tools/gen_xdcr_menus.py from {src}; do not edit.',
         '#pragma once', '', '#include "u_menu.h"', '#include "u_view.h"', '',
         '// How a line is reached: an express menu, a main-menu tab or a sub-menu.',
         'typedef enum { XDCR_HOT, XDCR_MAIN, XDCR_SUB } XDCR_ROUTE;',
         '// Which registration call makes the line.',
         'typedef enum { XDCR_PROGRESS, XDCR_SELECTOR, XDCR_ICON_SELECTOR, XDCR_SLIDER, XDCR_VAR_SLIDER,',
         '               XDCR_ACTION, XDCR_SUB_MENU } XDCR_CONTROL;', '',
         'typedef struct tag_VIEW_AND_SPLIT {',
         '    LAYER_ID eView;             // the view',
         '    SPLIT_WINDOW_TYPE eSplit;   // its pane',
         '} VIEW_AND_SPLIT;', '',
         'typedef struct tag_XDCR_PANES {',
         '    const VIEW_AND_SPLIT *pasPanes; // in registration order',
         '    U32 u32Count;',
         '} XDCR_PANES;', '',
         '// The choices of a selector (texts) or an icon selector (icons).',
         'typedef struct tag_XDCR_CHOICES {',
         '    U32 u32Count;',
         '    MENU_TEXT_LIST pTexts;          // or null',
         '    const ICON *const *ppIcons;     // or null',
         '    const U32 *pu32Values;          // the key\'s value per choice',
         '} XDCR_CHOICES;', '',
         'typedef struct tag_XDCR_ITEM {',
         '    const char *pcId;               // the line\'s name in the data, for the log',
         '    XDCR_ROUTE eRoute;',
         '    XDCR_CONTROL eControl;',
         '    MENU_TEXT pTitle;               // the line\'s identity',
         '    MENU_TEXT pWhere;               // tab or sub-menu; null for express lines',
         '    FOURCHARID fcid;                // bound key, 0 for actions and sub-menus',
         '    MENU_PRIORITY ePriority;',
         '    MENU_USER_LEVEL eLevel;',
         '    const ICON *pIcon;              // or null',
         '    const MENU_LIMITS *pLimits;     // or null',
         '    const MENU_LIMITS *pSuperLimits; // with the super-user menus (same as pLimits unless given)',
         '    const MENU_STEP_LEVELS *pSteps; // variable-step sliders',
         '    const XDCR_CHOICES *psChoices;  // selectors',
         '    MENU_TEXT pLeft;                // control text at the minimum, or null',
         '    MENU_TEXT pRight;               // control text at the maximum, or null',
         '    MENU_FUNCTION pfAction;         // actions',
         '    const XDCR_PANES *psPanes;      // express lines: registered on',
         '    const XDCR_PANES *psOffPanes;   // express lines: removed from',
         '} XDCR_ITEM;', '',
         'typedef struct tag_XDCR_LAYER {',
         '    const char *pcId;',
         '    LAYER_ID eView;',
         '    SPLIT_WINDOW_TYPE ePane;        // SPLIT_FULL_WINDOW for a whole-view layer',
         '    DRAW_FUNCTION pfDraw;',
         '    FOURCHARID fcidDisplay;         // the view\'s on/off setting',
         '    FOURCHARID fcidSplit;           // split position setting, 0 for a full view',
         '    BOOLEAN bHorizontal;            // the left pane is the upper one',
         '    BOOLEAN bDefault;               // default of the on/off setting',
         '} XDCR_LAYER;', '',
         'typedef struct tag_XDCR_INFO {',
         '    LAYER_ID eLayer;                // the information layer',
         '    U32 u32User;                    // handed to its draw function',
         '} XDCR_INFO;', '']
    h.append('typedef enum : U32 {')
    h += [f'    XI_{it["id"]},' for it in tables.items]
    h += ['    XI_COUNT', '} XDCR_ITEM_ID;', '', 'typedef enum : U32 {']
    h += [f'    XL_{ly[0]},' for ly in tables.layers]
    h += ['    XL_COUNT', '} XDCR_LAYER_ID;', '', 'typedef enum : U32 {']
    h += [f'    XN_{inf[0]},' for inf in tables.infos]
    h += ['    XN_COUNT', '} XDCR_INFO_ID;', '',
          'extern const XDCR_ITEM g_asXdcrItems[XI_COUNT];',
          'extern const XDCR_LAYER g_asXdcrLayers[XL_COUNT];',
          'extern const XDCR_INFO g_asXdcrInfos[XN_COUNT];',
          f'// The transducer names as language texts, by transducer id.',
          f'extern const MENU_TEXT g_apXdcrTransducerNames[{len(xdcr_names)}];']
    h += [f'extern const XDCR_PANES g_sXdcrPanes_{n};' for n in tables.panes]
    h += [f'extern const XDCR_CHOICES g_sXdcrChoices_{n};' for n in tables.choices]
    h += [f'extern const XDCR_CHOICES g_sXdcrIcons_{n};' for n in tables.icons]
    h += [f'inline const MENU_TEXT XT_{n} = {name};' for n, name in tables.titles]
    h.append('')
    h.insert(5, '#include "lang_text.h"')

    c = [f'// Generated by tools/gen_xdcr_menus.py from {src}; do not edit.',
         '#include "xdcr_menu_tables.h"', '', '#include "g_icons.h"', '#include "s_transducer_menus.h"', '',
         '// The lists and records are referenced by address from the menu task\'s',
         '// lines, so all of them are static data.', '']
    for n, panes in tables.panes.items():
        body = ', '.join(f'{{static_cast<LAYER_ID>({v}), {PANE_NAMES[p]}}}' for v, p in panes)
        c += [f'static const VIEW_AND_SPLIT s_asPanes_{n}[] = {{{body}}};',
              f'const XDCR_PANES g_sXdcrPanes_{n} = {{s_asPanes_{n}, {len(panes)}}};']
    for n, ch in tables.choices.items():
        c += [f'static const MENU_TEXT s_apTexts_{n}[] = {{{", ".join(t for t, _ in ch)}}};',
              f'static const U32 s_au32Values_{n}[] = {{{", ".join(v for _, v in ch)}}};',
              f'const XDCR_CHOICES g_sXdcrChoices_{n} = {{{len(ch)}, s_apTexts_{n}, nullptr, s_au32Values_{n}}};']
    for n, ic in tables.icons.items():
        c += [f'static const ICON *const s_apIcons_{n}[] = {{{", ".join("&" + i for i, _ in ic)}}};',
              f'static const U32 s_au32IconValues_{n}[] = {{{", ".join(v for _, v in ic)}}};',
              f'const XDCR_CHOICES g_sXdcrIcons_{n} = {{{len(ic)}, nullptr, s_apIcons_{n}, s_au32IconValues_{n}}};']
    for n, rows in tables.limits.items():
        body = ', '.join(f'{{{u}, {float(a)!r}f, {float(b)!r}f, {float(s)!r}f}}' for u, a, b, s in rows)
        c.append(f'static const MENU_LIMITS g_sXdcrLimits_{n}[] = {{{body}}};')
    for n, rows in tables.steps.items():
        body = ', '.join(f'{{{u}, {float(a)!r}f, {float(b)!r}f}}' for u, a, b in rows)
        c.append(f'static const MENU_STEP_LEVELS g_sXdcrSteps_{n}[] = {{{body}}};')
    c += ['', 'const XDCR_ITEM g_asXdcrItems[XI_COUNT] = {']
    for it in tables.items:
        lim = lambda r: r.replace('&g_sXdcrLimits_', 'g_sXdcrLimits_').replace('&g_sXdcrSteps_', 'g_sXdcrSteps_')
        choices = it['choices'].replace('&g_sXdcrIcons_', '&g_sXdcrIcons_')
        c.append(f'    {{"{it["id"]}", {it["route"]}, {it["control"]}, {it["title"]}, {text_or_null(it["where"])}, '
                 f'{it["key"]}, {it["pri"]}, {it["lvl"]}, {it["icon"]}, {lim(it["limits"])}, '
                 f'{lim(it["sulimits"])}, {lim(it["steps"])}, {choices}, {text_or_null(it["left"])}, '
                 f'{text_or_null(it["right"])}, {it["fn"]}, {it["panes"]}, {it["offpanes"]}}},')
    c += ['};', '', 'const XDCR_LAYER g_asXdcrLayers[XL_COUNT] = {']
    for ident, view, pane, draw, key, split, horiz, default in tables.layers:
        c.append(f'    {{"{ident}", static_cast<LAYER_ID>({view}), {pane}, {draw}, {key}, {split}, '
                 f'{"TRUE" if horiz else "FALSE"}, {"TRUE" if default else "FALSE"}}},')
    c += ['};', '', 'const XDCR_INFO g_asXdcrInfos[XN_COUNT] = {']
    c += [f'    {{static_cast<LAYER_ID>({layer}), 0x{user:X}u}},' for _, layer, user in tables.infos]
    c += ['};', '', f'const MENU_TEXT g_apXdcrTransducerNames[{len(xdcr_names)}] = {{']
    c += [f'    {n},' for n in xdcr_names]
    c += ['};', '']
    return h, c


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--header', required=True)
    parser.add_argument('--source', required=True)
    parser.add_argument('--transducers', required=True)
    parser.add_argument('menus')
    parser.add_argument('strings', nargs='+')
    args = parser.parse_args(argv)
    try:
        texts = Texts(args.strings)
        tables = Tables(texts)
        for line in data_lines(args.menus, whole_line_comments=True):
            tables.line(line)
        names = transducer_names(args.transducers, texts)
    except (DataError, OSError) as e:
        print(f'gen_xdcr_menus: {e}', file=sys.stderr)
        return 1
    h, c = emit(tables, names, os.path.relpath(args.menus))
    write_if_changed(args.header, '\n'.join(h))
    write_if_changed(args.source, '\n'.join(c))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
