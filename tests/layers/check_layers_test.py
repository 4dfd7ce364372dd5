"""The layer check on this source tree, and on small trees: a clean tree passes, and each kind of
fault is caught."""

import contextlib
import importlib.util
import io
import os
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ROOT = os.path.join(HERE, "..", "..")
SCRIPT = os.path.join(SOURCE_ROOT, "scripts", "check-layers.py")
script_location = importlib.util.spec_from_file_location("check_layers", SCRIPT)
check_layers = importlib.util.module_from_spec(script_location)
script_location.loader.exec_module(check_layers)

LAYERS = """\
# name  folder      uses
low     low
mid     mid         low
side    side        low
top     top         mid side
inner   top/inner   top
"""

README = """\
# demo
1. `low/`: bottom.
2. `mid/`: uses low.
3. `side/`: beside mid.
4. `top/`: uses mid and side.
5. `top/inner/`: nested on top.
"""

CLEAN = {
    "low/Low.h": "#pragma once\n#include <vector>\n",
    "mid/Mid.h": '#include "low/Low.h"\n',
    "mid/Mid.cpp": '#include "Mid.h"\n#include "low/Low.h"\n',
    "side/Side.cpp": '#include "low/Low.h"\n',
    "top/Top.cpp": '#include "mid/Mid.h"\n#include "side/Side.cpp"\n#include "low/Low.h"\n',
    "top/inner/Inner.cpp": '#include "top/Top.cpp"\n#include "low/Low.h"\n',
    "tests/top/TopTest.cpp": '#include "top/inner/Inner.cpp"\n',
}


class LayerCheckTest(unittest.TestCase):
    def run_check(self, files=None, layers=LAYERS, readme=README, links=None):
        with tempfile.TemporaryDirectory() as root:
            tree = dict(CLEAN if files is None else files)
            tree["cmake/layers.txt"] = layers
            tree["README.md"] = readme
            for path, text in tree.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as f:
                    f.write(text)
            argv = ["--root", root]
            if links is not None:
                links_path = os.path.join(root, "links.txt")
                with open(links_path, "w", encoding="utf-8") as f:
                    f.write(textwrap.dedent(links))
                argv += ["--links", links_path]
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = check_layers.main(argv)
            return status, out.getvalue()

    def with_file(self, path, text):
        files = dict(CLEAN)
        files[path] = text
        return files

    def test_clean_tree_passes(self):
        status, out = self.run_check(links="kolt_mid: kolt_low\nkolt_top: kolt_mid kolt_side\n")
        self.assertEqual(status, 0, out)
        self.assertIn("0 faults", out)

    def test_include_faults_are_caught(self):
        cases = [
            ("upward", "low/Bad.cpp", '#include "mid/Mid.h"\n', "sits above it"),
            ("sideways", "mid/Bad.cpp", '#include "side/Side.cpp"\n', "sits beside it"),
            ("into a nested library", "top/Bad.cpp", '#include "top/inner/Inner.cpp"\n', "sits above it"),
            ("angle brackets", "mid/Bad.cpp", "#include <top/Top.cpp>\n", "sits above it"),
            ("test code from a library", "mid/Bad.cpp", '#include "tests/top/TopTest.cpp"\n',
             "not library code"),
            ("relative path", "low/Bad.cpp", '#include "../mid/Mid.h"\n', "sits above it"),
            ("in a nested library", "top/inner/Bad.cpp", '#include "tests/top/TopTest.cpp"\n',
             "not library code"),
        ]
        for label, path, text, message in cases:
            with self.subTest(label):
                status, out = self.run_check(self.with_file(path, text))
                self.assertEqual(status, 1, out)
                self.assertEqual(out.count(path + ":"), 1, out)  # each file is read once
                self.assertIn(message, out)

    def test_layer_list_faults_are_caught(self):
        cases = [
            ("a use of a later line (a cycle)", LAYERS.replace("mid         low", "mid         low top"),
             "not listed before it"),
            ("a library listed twice", LAYERS + "mid  other  low\n", "listed twice"),
        ]
        for label, layers, message in cases:
            with self.subTest(label):
                status, out = self.run_check(layers=layers)
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)

    def test_link_lines_must_follow_the_layers(self):
        status, out = self.run_check(links="kolt_low: kolt_mid\nkolt_mid: kolt_low\n")
        self.assertEqual(status, 1, out)
        self.assertIn("kolt_low links kolt_mid", out)
        status, out = self.run_check(links="kolt_unknown: kolt_low\n")
        self.assertEqual(status, 1, out)
        self.assertIn("not in the layer list", out)

    def test_readme_must_list_the_layers_in_order(self):
        swapped = README.replace("2. `mid/`", "2. `side/`").replace("3. `side/`", "3. `mid/`")
        status, out = self.run_check(readme=swapped)
        self.assertEqual(status, 1, out)
        self.assertIn("README.md", out)


class SourceTreeTest(unittest.TestCase):
    def test_the_source_tree_keeps_its_layers(self):
        # The link lines are those of the build folder CTest runs in; a run by hand checks the rest.
        links = os.environ.get("KOLT_LAYER_LINKS")
        argv = ["--root", SOURCE_ROOT] + (["--links", links] if links else [])
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_layers.main(argv)
        self.assertEqual(status, 0, out.getvalue())


if __name__ == "__main__":
    unittest.main()
