#!/usr/bin/env python3
"""The include check names a circle between top folders, with the include
lines that close it, and passes a tree whose folders depend one way."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import check_includes  # noqa: E402


class CheckIncludes(unittest.TestCase):
    def tree(self, files):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        for rel, text in files.items():
            path = os.path.join(tmp.name, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        return tmp.name

    def run_check(self, root):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_includes.main([root])
        return status, out.getvalue()

    def test_one_way_tree_passes_and_a_circle_fails(self):
        base = {
            'include/types.h': '',
            'platform/dev.h': '#include "types.h"\n',
            'runtime/core/a.h': '#include "types.h"\n#include "dev.h"\n#include <vector>\n',
            'graphics/raster/g.cpp': '#include "a.h"\n#include "generated_table.h"\n',
        }
        status, out = self.run_check(self.tree(base))
        self.assertEqual(status, 0, out)
        self.assertIn('include, platform, runtime, graphics', out)

        base['runtime/drivers/d.cpp'] = '// shows a picture\n#include "g.cpp"\n'
        status, out = self.run_check(self.tree(base))
        self.assertEqual(status, 1)
        self.assertIn('graphics -> runtime -> graphics', out)
        self.assertIn('runtime/drivers/d.cpp:2 includes graphics/raster/g.cpp', out)


if __name__ == '__main__':
    unittest.main()
