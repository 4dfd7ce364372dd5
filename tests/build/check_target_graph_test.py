"""The target graph check on a small project: a command that reads an object library's objects by
file only is caught, and the same command that also names the target passes and builds with make."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-target-graph.py")
CMAKE = os.environ.get("KOLT_CMAKE", "cmake")

PROJECT = """\
cmake_minimum_required(VERSION 3.25)
project(graph LANGUAGES CXX)
add_library(parts OBJECT a.cpp b.cpp)
add_custom_command(OUTPUT list.txt
                   COMMAND ${{CMAKE_COMMAND}} -E echo "$<TARGET_OBJECTS:parts>" > list.txt
                   DEPENDS "$<TARGET_OBJECTS:parts>" {extra}
                   VERBATIM)
add_custom_target(list ALL DEPENDS list.txt)
"""


class TargetGraph(unittest.TestCase):
    def configure(self, extra):
        source = tempfile.mkdtemp(prefix="graph")
        self.addCleanup(subprocess.run, ["rm", "-rf", source])
        with open(os.path.join(source, "CMakeLists.txt"), "w", encoding="utf-8") as out:
            out.write(PROJECT.format(extra=extra))
        for name in ("a.cpp", "b.cpp"):
            with open(os.path.join(source, name), "w", encoding="utf-8") as out:
                out.write(f"int {name[0]}() {{ return 1; }}\n")
        build = os.path.join(source, "build")
        result = subprocess.run([sys.executable, SCRIPT, "--source", source, "--build", build, "--cmake", CMAKE],
                                capture_output=True, text=True)
        return result, build

    def test_objects_read_by_file_only_are_reported(self):
        result, build = self.configure("")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("list reads the objects of parts but does not depend on it", result.stdout)
        # What the check stands for: make stops at the objects it has no rule for.
        made = subprocess.run(["make", "-C", build, "list"], capture_output=True, text=True)
        self.assertNotEqual(made.returncode, 0)
        self.assertIn("No rule to make target", made.stderr)

    def test_objects_read_by_target_pass_and_build(self):
        result, build = self.configure("parts")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        made = subprocess.run(["make", "-C", build, "list"], capture_output=True, text=True)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)


if __name__ == "__main__":
    unittest.main()
