#!/usr/bin/env python3
"""Builds the language text tables and the 8-bit character sets.

Inputs:
  --languages data/enums/language.txt   the language names and numbers
  --charset   data/text/charset.txt     the two 8-bit character sets and the
                                        font set of each language
  texts ...   data/text/strings/*.txt   the texts, UTF-8, one block per text:

      [Name]                   the text table's C++ name
      english = "Depth"        one line per language given; JSON string syntax
      german = "Tiefe"         (escapes \\" \\\\ \\n \\uXXXX); language names are
                               the LANGUAGE_ names in lower case without the prefix

Every text needs its English line; the other languages are optional and fall
back to English (the 16-bit languages first to english_unicode when given),
so no entry of a table is ever null. Languages of font sets 0 and 1 are
written in that 8-bit set, the others as 16-bit big-endian text; every entry
ends with two zero bytes, a terminator in either form.

Outputs (--out-dir): charset.h (Unicode_Table_Hex, g_eFontSet), lang_text.h
(one extern declaration per text) and lang_text.cpp (the tables).

The build fails, naming file and line, on a malformed block, a text given
twice, a missing English line, a character the language's set cannot write,
8-bit text whose first two bytes would pass for 16-bit text, and a broken
character set (a byte used twice in one set, or 0x00 or 0xFF used).
"""
import argparse
import glob
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
from genlib import data_lines, enum_names, write_if_changed  # noqa: E402

NAME_RE = re.compile(r'^[A-Za-z_][A-Za-z0-9_]*$')


class TextError(Exception):
    pass


def load_charset(path, langs):
    """Returns rows [(code, set0 byte|None, set1 byte|None, alias)], font sets."""
    rows, fontset = [], [0] * len(langs)
    used = [{}, {}]
    for where, _, text in data_lines(path):
        line = text.split()
        if line[0] == '@fontset':
            for lang in line[2:]:
                if lang not in langs:
                    raise TextError(f'{where}: unknown language {lang}')
                fontset[langs.index(lang)] = int(line[1])
            continue
        if len(line) not in (3, 4) or not line[0].startswith('U+') or \
                (len(line) == 4 and line[3] != 'alias'):
            raise TextError(f'{where}: expected "U+XXXX set0 set1 [alias]"')
        code = int(line[0][2:], 16)
        alias = len(line) == 4
        codes = []
        for i, text in enumerate(line[1:3]):
            if text == '-':
                codes.append(None)
                continue
            b = int(text, 16)
            if b in (0x00, 0xFF) or b > 0xFF:
                raise TextError(f'{where}: byte {text} may not be used')
            if alias and b not in used[i]:
                # An alias writes a character with another one's byte; that
                # character's row must come first so the byte reads back as it.
                raise TextError(f'{where}: alias byte {text} of set {i} stands for no '
                                f'earlier character')
            if not alias:
                if b in used[i]:
                    raise TextError(f'{where}: byte {text} of set {i} already stands for '
                                    f'U+{used[i][b]:04X}')
                used[i][b] = code
            codes.append(b)
        if rows and code <= rows[-1][0]:
            raise TextError(f'{where}: rows must be sorted by their 16-bit code')
        rows.append((code, codes[0], codes[1], alias))
    return rows, fontset


def parse_texts(paths, langs):
    keys = {name[len('LANGUAGE_'):].lower(): i for i, name in enumerate(langs)}
    texts, seen = [], {}
    for path in paths:
        current = None
        for where, _, line in data_lines(path, whole_line_comments=True):
            if line.startswith('['):
                if not line.endswith(']') or not NAME_RE.match(line[1:-1]):
                    raise TextError(f'{where}: bad text name {line}')
                name = line[1:-1]
                if name in seen:
                    raise TextError(f'{where}: text {name} is given twice (first at {seen[name]})')
                seen[name] = where
                current = (name, {}, where)
                texts.append(current)
                continue
            if current is None or '=' not in line:
                raise TextError(f'{where}: expected [Name] or language = "text"')
            lang, value = [x.strip() for x in line.split('=', 1)]
            if lang not in keys:
                raise TextError(f'{where}: unknown language "{lang}"')
            try:
                text = json.loads(value)
            except ValueError:
                text = None
            if not isinstance(text, str):
                raise TextError(f'{where}: the text must be a quoted string')
            if keys[lang] in current[1]:
                raise TextError(f'{where}: {lang} is given twice for {current[0]}')
            current[1][keys[lang]] = (text, where)
    for name, entries, where in texts:
        if 0 not in entries:
            raise TextError(f'{where}: text {name} has no english line')
    return texts


def wide_text_test(first_unit):
    return (first_unit < 0x80 or first_unit >= 0xFF00 or 0x30A0 <= first_unit <= 0x30FF
            or 0xFDD0 <= first_unit <= 0xFDFF)


def encode(text, lang, fontset, encoders, where, langs):
    fs = fontset[lang]
    if fs >= 2:
        out = bytearray()
        for ch in text:
            code = ord(ch)
            if code == 0 or code > 0xFFFF:
                raise TextError(f'{where}: {langs[lang]}: U+{code:04X} cannot be written '
                                f'as 16-bit text')
            out += code.to_bytes(2, 'big')
        return bytes(out)
    table = encoders[fs]
    out = bytearray()
    for ch in text:
        b = table.get(ord(ch))
        if b is None:
            raise TextError(f'{where}: {langs[lang]}: character U+{ord(ch):04X} '
                            f'"{ch}" is not in font set {fs}')
        out.append(b)
    if len(out) >= 2 and wide_text_test(out[0] << 8 | out[1]):
        raise TextError(f'{where}: {langs[lang]}: the text begins with bytes that would be '
                        f'taken for 16-bit text')
    return bytes(out)


def c_literal(data):
    """A C string literal of the bytes followed by one more zero byte."""
    body = ''.join(chr(b) if 0x20 <= b < 0x7F and chr(b) not in '\\"?' else f'\\{b:03o}'
                   for b in data)
    return f'"{body}\\0"'


def build(args):
    langs = enum_names(args.languages)
    rows, fontset = load_charset(args.charset, langs)
    encoders = [{}, {}]
    for code, b0, b1, _ in rows:
        for i, b in enumerate((b0, b1)):
            if b is not None:
                encoders[i].setdefault(code, b)
    texts = parse_texts(args.texts, langs)
    unicode_langs = [i for i in range(len(langs)) if fontset[i] >= 2]
    english_unicode = langs.index('LANGUAGE_ENGLISH_UNICODE')

    header = ['// Generated by tools/gen_text.py from data/text/; do not edit.', '#pragma once', '',
              '#include "u_lang.h"', '']
    source = ['// Generated by tools/gen_text.py from data/text/; do not edit.',
              '#include "lang_text.h"', '']
    for name, entries, where in texts:
        header.append(f'extern const ARRAY_OF_STRING_PTRS {name};')
        source.append(f'const ARRAY_OF_STRING_PTRS {name} = {{')
        for lang in range(len(langs)):
            if lang in entries:
                text, line_where = entries[lang]
            elif lang in unicode_langs and english_unicode in entries:
                text, line_where = entries[english_unicode]
            else:
                text, line_where = entries[0]
            data = encode(text, lang, fontset, encoders, line_where, langs)
            source.append(f'    {c_literal(data)}, // {langs[lang]}')
        source.append('};')
    header.append('')
    source.append('')

    charset = ['// Generated by tools/gen_text.py from data/text/charset.txt; do not edit.',
               '#pragma once', '', '#include "types.h"', '',
               '// The font set of a language: 0 and 1 are the two 8-bit character sets,',
               '// 2 and 3 the 16-bit languages.',
               'typedef enum tag_FONT_SET {',
               '    FONT_SET_1 = 0,', '    FONT_SET_2 = 1,', '    FONT_SET_3 = 2,', '    FONT_SET_4 = 3,',
               '} FONT_SET;', '',
               f'inline constexpr FONT_SET g_eFontSet[{len(langs)}] = {{',
               '    ' + ', '.join(f'FONT_SET_{fs + 1}' for fs in fontset) + ',', '};', '',
               '// One character of the two 8-bit sets: its 16-bit code and its byte in',
               '// font set 0 and font set 1 (0 where the set lacks it). Sorted by uniValue;',
               '// where two rows share a byte, the first is the character the byte stands for.',
               'typedef struct tag_UNICODE_TABLE_ROW {',
               '    U16 uniValue;   // the character',
               '    U8 charMap[2];  // its byte in font set 0 and 1, 0 for none',
               '} UNICODE_TABLE_ROW;', '',
               f'inline constexpr int UNICODE_TABLE_ROWS = {len(rows)};',
               'inline constexpr UNICODE_TABLE_ROW Unicode_Table_Hex[UNICODE_TABLE_ROWS] = {']
    for code, b0, b1, _ in rows:
        charset.append(f'    {{0x{code:04X}, {{0x{b0 or 0:02X}, 0x{b1 or 0:02X}}}}},')
    charset += ['};', '']
    return '\n'.join(header), '\n'.join(source), '\n'.join(charset)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--languages', required=True)
    parser.add_argument('--charset', required=True)
    parser.add_argument('--out-dir', required=True)
    parser.add_argument('texts', nargs='*')
    args = parser.parse_args(argv)
    args.texts = sorted(set(t for pattern in args.texts for t in (glob.glob(pattern) or [pattern])))
    try:
        header, source, charset = build(args)
    except (TextError, OSError, ValueError) as e:
        print(f'gen_text: {e}', file=sys.stderr)
        return 1
    write_if_changed(os.path.join(args.out_dir, 'lang_text.h'), header)
    write_if_changed(os.path.join(args.out_dir, 'lang_text.cpp'), source)
    write_if_changed(os.path.join(args.out_dir, 'charset.h'), charset)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
