#!/usr/bin/env python3
"""The link-level layer check names a library that uses a symbol outside its
declared dependencies (a layer above, a sibling it never declared), a weak
stand-in whose owner exists and a circle of declared dependencies, and passes
libraries that keep to their dependencies. nm is a stand-in that prints the
symbols each case gives an archive, as nm -A does, and readelf one that
prints nothing. The check for weak bodies as such reads real objects, built
with the compiler, nm and readelf the build names (CORVEL_CXX, CORVEL_NM,
CORVEL_READELF). With a source tree it
also names a circle that includes and links close together, and a hook a
lower folder calls up by that the hook list does not allow."""
import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import check_links  # noqa: E402

FAKE_NM = '''#!/usr/bin/env python3
import sys
archive = sys.argv[-1]
with open(archive) as f:
    for line in f:
        obj, cls, sym = line.split()
        value = '                ' if cls in 'Uw' else '0000000000000010'
        print(f'{archive}:{obj}:{value} {cls} {sym}')
'''

# The layers of every case: runtime at the bottom, shell on it, sonar and
# startup on the shell.
LAYERS = {'runtime': [], 'shell': ['runtime', 'ZLIB::ZLIB'], 'sonar': ['shell'], 'startup': ['shell']}
BASE = {
    'runtime': ['log.o T log_me', 'log.o U memcpy'],
    'shell': ['menu.o T T_MENU_vDraw', 'menu.o U log_me'],
    'sonar': ['ping.o T T_N_PING_vMain', 'ping.o U T_MENU_vDraw'],
    'startup': ['start.o T T_STARTUP_vMain', 'start.o U log_me'],
}


class CheckLinks(unittest.TestCase):
    def run_check(self, symbols, layers=LAYERS, allow=(), folders=None, extra=()):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        nm = os.path.join(tmp.name, 'nm')
        with open(nm, 'w') as f:
            f.write(FAKE_NM)
        os.chmod(nm, 0o755)
        readelf = os.path.join(tmp.name, 'readelf')
        with open(readelf, 'w') as f:
            f.write('#!/bin/sh\n')
        os.chmod(readelf, 0o755)
        lines = []
        for name, deps in layers.items():
            archive = os.path.join(tmp.name, f'lib{name}.a')
            with open(archive, 'w') as f:
                f.write(''.join(row + '\n' for row in symbols.get(name, [])))
            folder = f'\t{folders[name]}' if folders else ''
            lines.append(f'{name}\t{archive}\t{",".join(deps)}{folder}\n')
        listing = os.path.join(tmp.name, 'libs.txt')
        with open(listing, 'w') as f:
            f.write(''.join(lines))
        out = io.StringIO()
        args = ['--nm', nm, '--readelf', readelf, listing] + [a for obj in allow for a in ('--allow', obj)] + list(extra)
        with contextlib.redirect_stdout(out):
            status = check_links.main(args)
        return status, out.getvalue()

    def test_libraries_within_their_dependencies_pass(self):
        extra = dict(BASE)
        # A weak stand-in whose owner has not landed, and the task table.
        extra['shell'] = BASE['shell'] + ['peers.o W T_NAV_vClear', 'menu.o U T_NAV_vClear']
        extra['runtime'] = BASE['runtime'] + ['tasks.o U T_STARTUP_vMain', 'tasks.o U T_N_PING_vMain']
        status, out = self.run_check(extra, allow=['tasks.o'])
        self.assertEqual(0, status, out)
        self.assertIn('lowest first: runtime, shell, sonar, startup', out)

    def test_faults(self):
        cases = [
            ('a call up a layer', 'shell', ['menu.o U T_N_PING_vMain'],
             'shell: menu.o uses T_N_PING_vMain of sonar, not among its dependencies'),
            ('a sibling never declared', 'startup', ['start.o U T_N_PING_vMain'],
             'startup: start.o uses T_N_PING_vMain of sonar'),
            ('the task table is allowed only by name', 'runtime', ['tasks.o U T_STARTUP_vMain'],
             'runtime: tasks.o uses T_STARTUP_vMain of startup'),
            ('a weak stand-in whose owner landed', 'shell', ['peers.o W T_STARTUP_vMain'],
             'shell: a weak body of T_STARTUP_vMain, which startup defines'),
            ('a weak reference up a layer', 'runtime', ['opt.o w T_MENU_vDraw'],
             'runtime: opt.o uses T_MENU_vDraw of shell'),
        ]
        for name, lib, rows, expected in cases:
            with self.subTest(name):
                symbols = dict(BASE)
                symbols[lib] = BASE[lib] + rows
                status, out = self.run_check(symbols)
                self.assertEqual(1, status, out)
                self.assertIn(expected, out)

    def test_a_circle_of_declared_dependencies_fails(self):
        layers = dict(LAYERS)
        layers['shell'] = ['runtime', 'sonar']
        status, out = self.run_check(BASE, layers)
        self.assertEqual(1, status)
        self.assertIn('circle: shell -> sonar -> shell', out)


# What the compiler makes weak by itself: an inline function with a static
# local, a template, a class with a virtual table and an inline constructor.
COMPILER_WEAK = """
struct Base { virtual ~Base(); virtual int f() { return 1; } };
Base::~Base() {}
inline int counter(int x) { static int s = x; return s; }
template <class T> T next(T t) { return t + 1; }
struct Holder { Holder() : v(counter(2)) {} int v; };
int user() { Holder h; Base b; return h.v + next(3) + next(2.0) + b.f(); }
extern int optional_service() __attribute__((weak));
int call_optional() { return optional_service ? optional_service() : 0; }
"""


class WeakBodies(unittest.TestCase):
    """Any weak body written as such fails, a function's or a variable's; the
    weak definitions the compiler makes and weak references pass."""

    def build(self, source):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        src = os.path.join(tmp.name, 'peers.cpp')
        with open(src, 'w') as f:
            f.write(source)
        obj = os.path.join(tmp.name, 'peers.cpp.o')
        archive = os.path.join(tmp.name, 'libshell.a')
        subprocess.run([os.environ.get('CORVEL_CXX', 'c++'), '-c', '-O0', src, '-o', obj], check=True)
        subprocess.run([os.environ.get('CORVEL_AR', 'ar'), 'rcs', archive, obj], check=True)
        listing = os.path.join(tmp.name, 'libs.txt')
        with open(listing, 'w') as f:
            f.write(f'shell\t{archive}\t\n')
        out = io.StringIO()
        args = ['--nm', os.environ.get('CORVEL_NM', 'nm'), '--readelf', os.environ.get('CORVEL_READELF', 'readelf'),
                listing]
        with contextlib.redirect_stdout(out):
            status = check_links.main(args)
        return status, out.getvalue()

    def test_what_the_compiler_makes_weak_passes(self):
        status, out = self.build(COMPILER_WEAK)
        self.assertEqual(0, status, out)

    def test_a_weak_body_fails(self):
        cases = [
            ('a function', '__attribute__((weak)) int T_NAV_bReady() { return 0; }', 'T_NAV_bReady()'),
            ('a variable', '[[gnu::weak]] int s_nReady = 4;', 's_nReady'),
            ('a C function', 'extern "C" { __attribute__((weak)) void L_TICK_vStep() {} }', 'L_TICK_vStep'),
        ]
        for name, body, symbol in cases:
            with self.subTest(name):
                status, out = self.build(COMPILER_WEAK + body + '\n')
                self.assertEqual(1, status, out)
                self.assertIn(f'shell: peers.cpp.o keeps a weak body of {symbol}:', out)
                self.assertIn('1 link-level layer faults', out)


# A small source tree for the checks that read it: the shell's hook table
# towards the sonar above it, and a sonar header the shell may not need.
SHELL_HOOKS_H = '''#pragma once
typedef struct {
    void (*pfRedraw)(void);    // the view is to be drawn again
    U32 (*pfDepthRule)(U32 u); // a rule of the sonar
} SHELL_SONAR_HOOKS;
'''
HOOK_LIST = '''# kinds and entries
notice SHELL_SONAR_HOOKS.pfRedraw   the view is to be drawn again
'''


class CheckTree(unittest.TestCase):
    run_check = CheckLinks.run_check

    def run_tree(self, files, hook_list=HOOK_LIST + 'rule SHELL_SONAR_HOOKS.pfDepthRule  to move down\n',
                 layers=LAYERS):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        src = os.path.join(tmp.name, 'src')
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, rel)), exist_ok=True)
            with open(os.path.join(src, rel), 'w') as f:
                f.write(text)
        hooks = os.path.join(tmp.name, 'hooks.txt')
        with open(hooks, 'w') as f:
            f.write(hook_list)
        folders = {name: os.path.join(src, name) for name in layers}
        return self.run_check(BASE, layers, folders=folders, extra=['--src', src, '--hooks', hooks])

    def test_a_tree_whose_orders_agree_and_hooks_are_listed_passes(self):
        tree = {'shell/shell_hooks.h': SHELL_HOOKS_H, 'sonar/ping.cpp': '#include "shell_hooks.h"\n'}
        status, out = self.run_tree(tree)
        self.assertEqual(0, status, out)
        self.assertIn('still reached by hook: SHELL_SONAR_HOOKS.pfDepthRule', out)
        self.assertIn('lowest first: runtime, shell, sonar, startup', out)

    def test_tree_faults(self):
        # The shell links the runtime; the sonar links the shell.
        cases = [
            ('a header included against the links', {'runtime/log.cpp': '#include "menu.h"\n', 'shell/menu.h': ''},
             HOOK_LIST, 'a circle: runtime -> shell -> runtime'),
            ('a longer chain of the two', {'runtime/log.cpp': '#include "ping.h"\n', 'sonar/ping.h': ''},
             HOOK_LIST, 'a circle: runtime -> sonar -> shell -> runtime'),
            ('a hook the list does not name', {'shell/shell_hooks.h': SHELL_HOOKS_H}, HOOK_LIST,
             'shell/shell_hooks.h: hook SHELL_SONAR_HOOKS.pfDepthRule is not in hooks.txt'),
            ('a listed hook that is gone', {}, HOOK_LIST, 'SHELL_SONAR_HOOKS.pfRedraw names no hook of the tree'),
            ('a kind the list does not know', {'shell/shell_hooks.h': SHELL_HOOKS_H},
             HOOK_LIST + 'helper SHELL_SONAR_HOOKS.pfDepthRule\n', 'pfDepthRule has no kind notice, screen or rule'),
        ]
        for name, files, hook_list, expected in cases:
            with self.subTest(name):
                status, out = self.run_tree(files, hook_list)
                self.assertEqual(1, status, out)
                self.assertIn(expected, out)


if __name__ == '__main__':
    unittest.main()
