#!/usr/bin/env python3
"""The table generators refuse the tables that would build a wrong program:
names sharing a number, setting keys sharing a slot, texts that cannot be
written in their language's character set, broken character sets."""
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # importing the generators leaves no cache in tools/

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
TOOLS = os.path.join(ROOT, 'tools')
LANGUAGES = os.path.join(ROOT, 'data', 'enums', 'language.txt')
CHARSET = os.path.join(ROOT, 'data', 'text', 'charset.txt')


class GeneratorCase(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def write(self, name, text):
        path = os.path.join(self.tmp.name, name)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        return path

    def run_tool(self, tool, *args):
        return subprocess.run([sys.executable, os.path.join(TOOLS, tool), *args],
                              capture_output=True, text=True)

    def out(self, name):
        return os.path.join(self.tmp.name, name)

    def read(self, name):
        with open(self.out(name), encoding='utf-8') as f:
            return f.read()


class EnumTest(GeneratorCase):
    def test_unique_table_refuses_a_shared_number(self):
        table = self.write('t.txt', '@enum T\n@unique\nA = 1\nB\nC = 2\n')
        result = self.run_tool('gen_enums.py', '--out', self.out('t.h'), table)
        self.assertEqual(1, result.returncode)
        self.assertIn('C shares the value 2 with B', result.stderr)
        self.assertFalse(os.path.exists(self.out('t.h')))

    def test_ascending_table_keeps_its_order(self):
        table = self.write('t.txt', '@enum T\n@ascending\nA = 1\nB = 5\nC = 3\n')
        result = self.run_tool('gen_enums.py', '--out', self.out('t.h'), table)
        self.assertEqual(1, result.returncode)
        self.assertIn('does not come after', result.stderr)

    def test_names_follow_on_and_count(self):
        table = self.write('t.txt', '@enum T\n@unique\nA = -1\nB\nC = 7  # seven\n')
        result = self.run_tool('gen_enums.py', '--out', self.out('t.h'), table)
        self.assertEqual(0, result.returncode, result.stderr)
        header = self.read('t.h')
        self.assertIn('B = 0,', header.replace('  ', ''))
        self.assertIn('// seven', header)
        self.assertIn('T_NAME_COUNT = 3', header)

    def test_alias_may_share_a_number(self):
        table = self.write('t.txt', '@enum T\n@unique\nA = -3\nB = A\n')
        result = self.run_tool('gen_enums.py', '--out', self.out('t.h'), table)
        self.assertEqual(0, result.returncode, result.stderr)

    def test_name_given_twice(self):
        table = self.write('t.txt', '@enum T\nA = 1\nA = 2\n')
        self.assertEqual(1, self.run_tool('gen_enums.py', '--out', self.out('t.h'), table).returncode)


class KeysTest(GeneratorCase):
    def test_setting_keys_sharing_a_slot(self):
        table = self.write('s.txt', 'S01B\nSa1B\n')
        result = self.run_tool('gen_keys.py', 'settings', '--out', self.out('s.h'), table)
        self.assertEqual(1, result.returncode)
        self.assertIn('shares slot 47', result.stderr)

    def test_only_s_keys_have_slots(self):
        table = self.write('s.txt', 'SUDP\nTMNU\n')
        self.assertEqual(1, self.run_tool('gen_keys.py', 'settings', '--out', self.out('s.h'),
                                          table).returncode)

    def test_every_setting_has_a_range_that_reads(self):
        table = self.write('s.txt', 'SUDP\nSLNG\n')
        for rows, message in (('SUDP u32 0 42\n', 'no range for SLNG'),
                              ('SUDP u32 0 42\nSLNG bool\nSXXX any\n', '"SXXX" is no setting'),
                              ('SUDP u32 0 42\nSLNG u32 5 4\n', 'is no u32 range'),
                              ('SUDP u32 0 42\nSLNG s32 -1 0x80000000\n', 'is no s32 range'),
                              ('SUDP u32 0 42\nSLNG float 0 nan\n', 'is no float range'),
                              ('SUDP u32 0 42\nSLNG bool 0 1\n', 'has no limits'),
                              ('SUDP u32 0 42\nSLNG enum 0 1\n', 'no range kind'),
                              ('SUDP u32 0 42\nSLNG any\nSUDP any\n', 'has a range already')):
            ranges = self.write('r.txt', rows)
            result = self.run_tool('gen_keys.py', 'settings', '--out', self.out('s.h'), '--ranges', ranges, table)
            self.assertEqual(1, result.returncode, rows)
            self.assertIn(message, result.stderr)
        ranges = self.write('r.txt', 'SUDP u32 0 42\nSLNG s32 -3 3\n')
        result = self.run_tool('gen_keys.py', 'settings', '--out', self.out('s.h'), '--ranges', ranges, table)
        self.assertEqual(0, result.returncode, result.stderr)
        self.assertIn('SR_SIGNED, -3.0, 3.0}, // "SLNG"', self.read('s.h'))

    def test_a_menu_offers_only_values_in_range(self):
        table = self.write('s.txt', 'SSDA\nSICR\n')
        menus = self.write('m.txt', 'choices IR = "Off" 0 | "1" 1 | "6" 6\n'
                                    'limits ALARM = U_FEET 0 100 1 ; U_METRES 0 30 1 ; U_NONE 1 10 1\n'
                                    'item A main.slider "Depth Alarm" key=SSDA limits=ALARM\n'
                                    'item B main.selector "Interference" key=SICR choices=IR\n')
        for rows, message in (('SSDA float 0 30\nSICR u32 0 6\n', 'offers 30.48 for "SSDA"'),
                              ('SSDA float 0 30.48\nSICR u32 0 5\n', 'offers 6 for "SICR"'),
                              ('SSDA float 0 30.48\nSICR u32 0 6\n', None)):
            ranges = self.write('r.txt', rows)
            result = self.run_tool('gen_keys.py', 'settings', '--out', self.out('s.h'), '--ranges', ranges,
                                   '--menus', menus, table)
            if message is None:
                self.assertEqual(0, result.returncode, result.stderr)
            else:
                self.assertEqual(1, result.returncode, rows)
                self.assertIn(message, result.stderr)

    def test_task_keys_need_distinct_known_mailboxes(self):
        mailboxes = self.write('m.txt', '1 M_A\n2 M_B\n')
        tasks = self.write('t.txt', '1 TA\n2 TB\n')
        for rows, message in (('TAAA M_A TA\nTBBB M_A TB\n', 'already the mailbox'),
                              ('TAAA M_C TA\n', 'not a configured mailbox'),
                              ('XAAA M_A TA\n', 'does not begin with T')):
            table = self.write('k.txt', rows)
            result = self.run_tool('gen_keys.py', 'tasks', '--out', self.out('k.h'), '--mailboxes', mailboxes,
                                   '--tasks', tasks, table)
            self.assertEqual(1, result.returncode, rows)
            self.assertIn(message, result.stderr)


class TextTest(GeneratorCase):
    def generate(self, texts, charset=CHARSET):
        table = self.write('texts.txt', texts)
        return self.run_tool('gen_text.py', '--languages', LANGUAGES, '--charset', charset,
                             '--out-dir', self.tmp.name, table)

    def test_english_falls_back_in_every_language_form(self):
        result = self.generate('[Depth]\nenglish = "Depth"\ngerman = "Tiefe"\nrussian = "Глубина"\n')
        self.assertEqual(0, result.returncode, result.stderr)
        source = self.read('lang_text.cpp')
        self.assertIn('"Tiefe\\0", // LANGUAGE_GERMAN', source)
        self.assertIn('"Depth\\0", // LANGUAGE_FRENCH', source)
        self.assertIn('"\\000D\\000e\\000p\\000t\\000h\\0", // LANGUAGE_JAPANESE', source)
        self.assertNotIn('nullptr', source)

    def test_refusals(self):
        cases = (('[X]\ngerman = "Tiefe"\n', 'has no english line'),
                 ('[X]\nenglish = "a"\n[X]\nenglish = "b"\n', 'given twice'),
                 ('[X]\nenglish = "Ω"\nrussian = "Ω"\n', 'is not in font set 1'),
                 ('[X]\nenglish = "中"\n', 'is not in font set 0'),
                 ('[X]\nenglish = "0°"\n', 'taken for 16-bit text'),
                 ('[X]\nklingon = "x"\n', 'unknown language'),
                 ('[X]\nenglish = unquoted\n', 'quoted string'))
        for texts, message in cases:
            result = self.generate(texts)
            self.assertEqual(1, result.returncode, texts)
            self.assertIn(message, result.stderr, texts)

    def test_charset_without_0xff_and_without_double_bytes(self):
        for rows, message in (('U+0041 0xFF -\n', 'may not be used'),
                              ('U+0041 0x41 -\nU+0042 0x41 -\n', 'already stands for'),
                              ('U+0391 0x41 - alias\n', 'stands for no earlier character')):
            charset = self.write('charset.txt', rows)
            result = self.generate('[X]\nenglish = "A"\n', charset)
            self.assertEqual(1, result.returncode, rows)
            self.assertIn(message, result.stderr)


class SharedReadingAndWritingTest(GeneratorCase):
    def test_tables_indexed_by_an_enumeration_need_it_numbered_in_order(self):
        for rows, message in (('LANGUAGE_A = 0\nLANGUAGE_B = 2\n', 'LANGUAGE_B is not numbered 1'),
                              ('LANGUAGE_A\nLANGUAGE_B\nNUMBER_OF_LANGUAGES = 3\n',
                               'NUMBER_OF_LANGUAGES is not numbered 2')):
            languages = self.write('language.txt', '@enum LANGUAGE\n' + rows)
            result = self.run_tool('gen_text.py', '--languages', languages, '--charset', CHARSET,
                                   '--out-dir', self.tmp.name)
            self.assertEqual(1, result.returncode, rows)
            self.assertIn(f'language.txt:{rows.count(chr(10)) + 1}: {message}', result.stderr)

    def test_board_description_refuses_what_the_drivers_cannot_use(self):
        good = ('panel width 800\npanel height 480\npanel bytes_per_pixel 2\npanel pages 4\n'
                'panel vsync_hz 60\ndevice FRAME_BUFFER /dev/fb0\nserial 0 /dev/ttyO4 4800\n'
                'analog 0 /dev/ainput0 battery voltage\nservice superuser_run 5\n')
        board = self.write('board.txt', good)
        self.assertEqual(0, self.run_tool('gen_board.py', board, self.out('board.h')).returncode)
        self.assertIn('constexpr U32 BOARD_PANEL_PAGE_BYTES = 768000;', self.read('board.h'))
        cases = ((good.replace('4800', '4000'), 'board.txt:7: 4000 bit/s is not a rate'),
                 (good.replace('serial 0', 'serial 1'), 'board.txt:7: serial port 1 is not numbered 0'),
                 (good.replace('panel pages 4\n', ''), 'panel pages missing'),
                 (good.replace(' /dev/fb0', ' dev/fb0'), 'board.txt:6: "dev/fb0" is not an absolute path'),
                 (good + 'device FRAME_BUFFER /dev/fb1\n', 'board.txt:10: device FRAME_BUFFER given twice'),
                 (good.replace('superuser_run 5', 'superuser_run 0'), 'board.txt:9: service superuser_run must be'),
                 (good.replace('service superuser_run 5\n', ''), 'service superuser_run missing'))
        for text, message in cases:
            result = self.run_tool('gen_board.py', self.write('board.txt', text), self.out('board.h'))
            self.assertEqual(1, result.returncode, text)
            self.assertIn(message, result.stderr)

    def test_an_unchanged_table_leaves_its_output_alone(self):
        # The build compiles again whatever is newer than its objects.
        table = self.write('sines.txt', 'gl3d 1024 16384  # quarter turn\n')
        self.assertEqual(0, self.run_tool('gen_sine_table.py', table, 'gl3d', self.out('s.cpp')).returncode)
        os.utime(self.out('s.cpp'), ns=(10**9, 10**9))
        self.assertEqual(0, self.run_tool('gen_sine_table.py', table, 'gl3d', self.out('s.cpp')).returncode)
        self.assertEqual(10**9, os.stat(self.out('s.cpp')).st_mtime_ns)
        self.assertIn('const S16 SinTab[1025] = {', self.read('s.cpp'))

    def test_sine_tables_share_one_formula_and_refuse_a_shape_their_reader_cannot_use(self):
        # The whole-degree table is every 16th entry of the 1/16-degree one.
        sys.path.insert(0, TOOLS)
        from genlib import quarter_sine_table
        sines = os.path.join(ROOT, 'data', 'trig', 'sines.txt')
        self.assertEqual(quarter_sine_table(sines, 'nav', 90, 65536),
                         quarter_sine_table(sines, 'fixed_point', 1440, 65536)[::16])
        table = self.write('sines.txt', 'fixed_point 1440 65536\nnav 90 65536\ngl3d 1024 16384\n')
        self.assertEqual(0, self.run_tool('gen_sine_table.py', table, 'fixed_point', self.out('f.h')).returncode)
        self.assertIn('{{\n    0, 71, 143,', self.read('f.h'))
        cases = (('gl3d 512 16384\n', 'sines.txt:1: table gl3d must have 1024 steps and scale 16384'),
                 ('nav 90 65536\n', 'no table gl3d'),
                 ('gl3d 1024 16384\ngl3d 1024 16384\n', 'sines.txt:2: table gl3d given twice'),
                 ('gl3d 1024\n', 'sines.txt:1: expected "<table> <steps> <scale>"'))
        for text, message in cases:
            result = self.run_tool('gen_sine_table.py', self.write('sines.txt', text), 'gl3d', self.out('s.cpp'))
            self.assertEqual(1, result.returncode, text)
            self.assertIn(message, result.stderr)


if __name__ == '__main__':
    unittest.main()
