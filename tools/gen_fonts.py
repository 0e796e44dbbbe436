#!/usr/bin/env python3
"""Builds the built-in outline fonts and the object that embeds them.

Inputs:
  --regular, --bold  the regular and bold TrueType faces of font sets 0 and 1
  --unicode          the TrueType face (or collection, face 0) of the 16-bit
                     languages
  --languages        data/enums/language.txt
  --charset          data/text/charset.txt: the unit's two 8-bit character sets
  --out-dir          where the outputs go (the build tree)

The regular and bold faces get the unit's two 8-bit character sets as their
first two character maps, so that the text code looks a byte up by map index
(0 = font set 0, 1 = font set 1) and the face's Unicode map follows as map 2:
  index 0: platform 1, encoding 0, format 4   byte of font set 0 -> glyph
  index 1: platform 1, encoding 7, format 4   byte of font set 1 -> glyph
  index 2: platform 3, encoding 1, format 4   the face's own Unicode map
FreeType numbers a face's character maps in the order of the table's
encoding records, which the format sorts by platform and encoding; the
platform 1 labels only put the two byte maps first.

Their kerning table keeps the pairs between glyphs that 8-bit text can reach
(either character set, or a Latin-1 code in ASCII mode): the faces' own
table overflows the 16-bit length of its one subtable, so FreeType would
read only its first part. The signature table goes (the faces changed).

The Unicode face is copied unchanged. The build fails when a face lacks a
character of either 8-bit set, a character map cannot be had, or a face is
not the font it should be.

Outputs (--out-dir): font_regular.ttf, font_bold.ttf, font_unicode.ttc and
fonts_data.cpp, which places the three files in read-only data (g_fontdata.h
declares the symbols). Needs fontTools (Debian: python3-fonttools).
"""
import argparse
import logging
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_text  # noqa: E402  (the character-set reader and its checks)
from genlib import enum_names, write_if_changed  # noqa: E402

try:
    from fontTools.ttLib import TTFont, TTCollection
    from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
except ImportError:  # the error names the package that brings it
    TTFont = None


class FontError(Exception):
    pass


# (platform, encoding) of the two byte maps, in map-index order.
BYTE_MAP_IDS = [(1, 0), (1, 7)]
# Latin-1 codes: what ASCII mode looks up in the Unicode map.
ASCII_MODE_CODES = range(0x20, 0x100)


def byte_maps(rows):
    """For each 8-bit set, {byte: character} (aliases only say how a
    character is written; the byte stands for the first row's character)."""
    maps = [{}, {}]
    for code, b0, b1, alias in rows:
        if alias:
            continue
        for i, b in enumerate((b0, b1)):
            if b is not None:
                maps[i].setdefault(b, code)
    return maps


def build_8bit_face(path, maps):
    font = TTFont(path, recalcTimestamp=False)
    unicode_map = font.getBestCmap()
    if not unicode_map:
        raise FontError(f'{path}: no Unicode character map')
    for i, charmap in enumerate(maps):
        missing = [f'U+{c:04X}' for c in charmap.values() if c not in unicode_map]
        if missing:
            raise FontError(f'{path}: no glyph for font set {i} characters {", ".join(missing)}')
    unicode_tables = [t for t in font['cmap'].tables if (t.platformID, t.platEncID) == (3, 1)]
    if len(unicode_tables) != 1 or unicode_tables[0].format != 4:
        raise FontError(f'{path}: expected one Unicode (3, 1) format 4 character map')
    tables = []
    for (platform, encoding), charmap in zip(BYTE_MAP_IDS, maps):
        table = CmapSubtable.newSubtable(4)
        table.platformID, table.platEncID, table.language = platform, encoding, 0
        table.cmap = {b: unicode_map[c] for b, c in sorted(charmap.items())}
        tables.append(table)
    font['cmap'].tables = tables + unicode_tables

    # Glyphs 8-bit text can reach; kerning pairs outside them are dropped.
    reach = {unicode_map[c] for m in maps for c in m.values()}
    reach |= {unicode_map[c] for c in ASCII_MODE_CODES if c in unicode_map}
    if 'kern' in font:
        for sub in font['kern'].kernTables:
            if getattr(sub, 'format', 0) != 0:
                raise FontError(f'{path}: kerning subtable of format {sub.format}')
            sub.kernTable = {pair: value for pair, value in sub.kernTable.items()
                             if value and pair[0] in reach and pair[1] in reach}
            if 14 + 6 * len(sub.kernTable) > 0xFFFF:
                raise FontError(f'{path}: {len(sub.kernTable)} kerning pairs overflow the subtable')
    if 'DSIG' in font:
        del font['DSIG']
    from io import BytesIO
    out = BytesIO()
    font.save(out)
    data = out.getvalue()

    # What FreeType will see: the maps in index order.
    check = TTFont(BytesIO(data))
    ids = [(t.platformID, t.platEncID) for t in check['cmap'].tables]
    if ids != BYTE_MAP_IDS + [(3, 1)]:
        raise FontError(f'{path}: character maps came out as {ids}')
    return data


def check_unicode_face(path):
    with open(path, 'rb') as f:
        data = f.read()
    font = TTCollection(path).fonts[0] if data[:4] == b'ttcf' else TTFont(path)
    if 'glyf' not in font:
        raise FontError(f'{path}: not a TrueType-outline face')
    cmap = font.getBestCmap() or {}
    # Latin for the Unicode English language, kana, Hangul and CJK ideographs.
    for code, what in ((0x41, 'Latin'), (0x3042, 'Hiragana'), (0x30A2, 'Katakana'),
                       (0xAC00, 'Hangul'), (0x6DF1, 'CJK'), (0xFF10, 'full-width forms')):
        if code not in cmap:
            raise FontError(f'{path}: face 0 has no {what} (U+{code:04X})')
    return data


def asm_string(path):
    return path.replace('\\', '\\\\').replace('"', '\\"')


def data_source(out_dir, files):
    lines = ['// Generated by tools/gen_fonts.py; do not edit.',
             '// The font files as read-only data (declared in g_fontdata.h); the',
             '// assembler includes them whole, so no compiler sees the bytes.',
             '#include "g_fontdata.h"', '',
             '__asm__(',
             '    "  .section .rodata.corvel_fonts,\\"a\\"\\n"']
    for symbol, name in files:
        path = asm_string(os.path.abspath(os.path.join(out_dir, name)))
        lines += [
            '    "  .balign 16\\n"',
            f'    "  .global {symbol}\\n"',
            f'    "  .type {symbol}, %object\\n"',
            f'    "{symbol}:\\n"',
            f'    "  .incbin \\"{path}\\"\\n"',
            f'    "{symbol}_end:\\n"',
            f'    "  .size {symbol}, {symbol}_end - {symbol}\\n"',
            '    "  .balign 4\\n"',
            f'    "  .global {symbol}_size\\n"',
            f'    "  .type {symbol}_size, %object\\n"',
            f'    "{symbol}_size:\\n"',
            f'    "  .long {symbol}_end - {symbol}\\n"',
            f'    "  .size {symbol}_size, 4\\n"']
    lines += ['    "  .previous\\n");', '']
    return '\n'.join(lines)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for name in ('regular', 'bold', 'unicode', 'languages', 'charset', 'out_dir'):
        parser.add_argument('--' + name.replace('_', '-'), required=True)
    args = parser.parse_args(argv)
    # fontTools warns about the overflowing kerning subtable that this
    # script replaces; real faults end the build below.
    logging.getLogger('fontTools').setLevel(logging.ERROR)
    if TTFont is None:
        print('gen_fonts: fontTools is missing (Debian package python3-fonttools; '
              'tools/setup-deps.sh installs it)', file=sys.stderr)
        return 1
    try:
        langs = enum_names(args.languages)
        rows, _ = gen_text.load_charset(args.charset, langs)
        maps = byte_maps(rows)
        outputs = [('font_regular.ttf', build_8bit_face(args.regular, maps)),
                   ('font_bold.ttf', build_8bit_face(args.bold, maps)),
                   ('font_unicode.ttc', check_unicode_face(args.unicode))]
    except (FontError, gen_text.TextError, OSError, ValueError) as e:
        print(f'gen_fonts: {e}', file=sys.stderr)
        return 1
    for name, data in outputs:
        write_if_changed(os.path.join(args.out_dir, name), data)
    symbols = [('g_au8FontRegular', 'font_regular.ttf'), ('g_au8FontBold', 'font_bold.ttf'),
               ('g_au8FontUnicode', 'font_unicode.ttc')]
    write_if_changed(os.path.join(args.out_dir, 'fonts_data.cpp'), data_source(args.out_dir, symbols))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
