#!/usr/bin/env python3
"""Tests of tools/check_units.py on small trees of its own: the headers that
open a file, and files that lack an include, found whether or not they share a
precompiled opening header with files that compile."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOLS = Path(__file__).resolve().parents[2] / "tools"
sys.path.insert(0, str(TOOLS))
import check_units  # noqa: E402

COMPILER = shutil.which("clang++") or shutil.which("c++")


class Tree:
    """A source folder and a build folder with a compile_commands.json."""

    def __init__(self, root):
        self.source = Path(root) / "src"
        self.build = Path(root) / "build"
        self.system = Path(root) / "system"
        for folder in (self.source, self.build, self.system):
            folder.mkdir()
        self.entries = []

    def write(self, name, text, folder=None):
        path = (folder or self.source) / name
        path.write_text(text)
        return path

    def add_unit(self, name, text):
        path = self.write(name, text)
        self.entries.append({
            "directory": str(self.build),
            "command": f"{COMPILER} -std=c++17 -I{self.source} -isystem {self.system} -o {name}.o -c {path}",
            "file": str(path),
        })
        (self.build / "compile_commands.json").write_text(json.dumps(self.entries))

    def unit(self, name):
        return next(check_units.Unit(entry) for entry in self.entries if entry["file"].endswith(name))


class OpeningChainTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.tree = Tree(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def chain(self, unit_text):
        self.tree.add_unit("unit.cpp", unit_text)
        unit = self.tree.unit("unit.cpp")
        return [spelled for spelled, _ in check_units.opening_chain(unit, unit.file)]

    def test_follows_first_includes_past_guards_and_comments(self):
        inner = self.tree.write("inner.h", "// inner\n#ifndef INNER_H\n#define INNER_H\n/* a\n b */\n"
                                           "#include <qlike.h>\n#include <other.h>\nint inner();\n#endif\n")
        self.tree.write("qlike.h", "#pragma once\n", self.tree.system)
        outer = self.tree.write("outer.h", "#pragma once\n\n#include \"inner.h\" // first\n#include <other.h>\n")
        self.assertEqual(self.chain('#include "outer.h"\n#include "inner.h"\nint f();\n'),
                         [f'"{outer}"', f'"{inner}"', "<qlike.h>"])

    def test_stops_at_a_header_that_opens_with_code(self):
        plain = self.tree.write("plain.h", "#pragma once\nnamespace n { int g(); }\n#include <vector>\n")
        self.assertEqual(self.chain('#include "plain.h"\n'), [f'"{plain}"'])

    def test_standard_header_ends_the_chain(self):
        self.assertEqual(self.chain("#include <vector>\n#include <map>\n"), ["<vector>"])

    def test_nothing_opens_a_file_that_begins_otherwise(self):
        self.tree.write("config.h", "#pragma once\n")
        for text in ("#define X 1\n#include \"config.h\"\n", "#if 1\n#include \"config.h\"\n#endif\n",
                     "int x;\n#include \"config.h\"\n", "#include \"missing.h\"\n"):
            with self.subTest(text=text):
                self.assertEqual(self.chain(text), [])


class LeadingSystemHeadersTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.tree = Tree(self.folder.name)
        for name in ("s1.h", "s2.h", "s3.h", "s4.h"):
            self.tree.write(name, "#pragma once\n", self.tree.system)

    def tearDown(self):
        self.folder.cleanup()

    def leading(self, unit_text):
        self.tree.add_unit("unit.cpp", unit_text)
        unit = self.tree.unit("unit.cpp")
        return [spelled for spelled, _ in check_units.leading_system_headers(unit, unit.file)[0]]

    def test_run_through_project_headers_of_includes(self):
        self.tree.write("b.h", "#ifndef B_H\n#define B_H\n#include <s1.h>\n#include <s4.h>\n#endif\n")
        self.tree.write("a.h", '#pragma once\n#include <s1.h>\n#include "b.h"\n#include <s2.h>\n')
        self.assertEqual(self.leading('#include "a.h"\n#include "b.h"\n#include <s3.h>\nint x;\n'),
                         ["<s1.h>", "<s4.h>", "<s2.h>", "<s3.h>"])

    def test_end_at_the_first_line_of_code(self):
        self.tree.write("a.h", "#pragma once\n#include <s1.h>\nstruct A {};\n#include <s2.h>\n")
        self.assertEqual(self.leading('#include "a.h"\n#include <s3.h>\n'), ["<s1.h>"])
        self.assertEqual(self.leading('#define X 1\n#include <s3.h>\n'), [])


@unittest.skipUnless(COMPILER, "no C++ compiler")
class CheckTest(unittest.TestCase):
    """Whole runs of the check on trees whose files share an opening header."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.tree = Tree(self.folder.name)
        # Three files open with the same header, so that it is precompiled for
        # them; the header brings <vector> but not <string>.
        self.tree.write("shared.h", "#pragma once\n#include <vector>\nstd::vector<int> shared();\n")

    def tearDown(self):
        self.folder.cleanup()

    def run_check(self):
        result = subprocess.run([sys.executable, str(TOOLS / "check_units.py"), str(self.tree.build),
                                 "--jobs", "2"], capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr

    def add_sharing_units(self, third_text):
        self.tree.add_unit("one.cpp", '#include "shared.h"\n#include <string>\nstd::string one() { return {}; }\n')
        self.tree.add_unit("two.cpp", '#include "shared.h"\nint two() { return int(shared().size()); }\n')
        self.tree.add_unit("three.cpp", third_text)

    def test_sources_that_compile_pass(self):
        self.add_sharing_units('#include "shared.h"\n#include <string>\nstd::string three();\n')
        code, output = self.run_check()
        self.assertEqual(code, 0, output)
        self.assertIn("All 3 source files compile on their own", output)
        self.assertTrue(list((self.tree.build / "unit-check").glob("opening_*.h")), "no opening header shared")

    def test_a_missing_include_is_named_beside_files_sharing_its_opening(self):
        # <string> comes only through a neighbour in a batch, never in the
        # file itself: the shared precompiled opening header must not bring it.
        self.add_sharing_units('#include "shared.h"\nstd::string three() { return {}; }\n')
        code, output = self.run_check()
        self.assertEqual(code, 1, output)
        self.assertIn("1 of 3 source files do not compile on their own", output)
        self.assertIn(f"  {self.tree.source / 'three.cpp'}", output)
        self.assertNotIn(f"{self.tree.source / 'one.cpp'} does not compile", output)

    def test_an_incomplete_type_is_named(self):
        self.tree.write("handler.h", "#pragma once\nstruct Handler { int connection() const; };\n")
        self.tree.write("user.h", "#pragma once\nstruct Handler;\nHandler *handler();\n")
        self.tree.add_unit("user.cpp", '#include "user.h"\nbool open() { return handler()->connection() != 0; }\n')
        code, output = self.run_check()
        self.assertEqual(code, 1, output)
        self.assertIn("user.cpp does not compile on its own", output)
        self.assertIn("incomplete", output)


@unittest.skipUnless(COMPILER, "no C++ compiler")
class SystemOpeningTest(unittest.TestCase):
    """Files share a precompiled system header that they read before any of
    their own text, directly or through another system header, but only where
    they read it whatever the conditions."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.tree = Tree(self.folder.name)
        system = self.tree.system
        self.tree.write("base.h", "#pragma once\nstruct Base { int value = 0; };\n", system)
        self.tree.write("wide.h", "#pragma once\n#include <base.h>\nstruct Wide : Base {};\n", system)
        self.tree.write("maybe.h", "#pragma once\n#ifdef WITH_BASE\n#include <base.h>\n#endif\n"
                                   "struct Maybe {};\n", system)
        for name in ("b1", "b2", "b3"):
            self.tree.add_unit(f"{name}.cpp", f"#include <base.h>\nBase {name};\n")
        self.tree.add_unit("wide.cpp", "#include <wide.h>\nBase fromWide;\n")
        # Base is never declared here: a precompiled <base.h> would hide it.
        self.tree.add_unit("maybe.cpp", "#include <maybe.h>\nBase fromMaybe;\n")

    def tearDown(self):
        self.folder.cleanup()

    def test_given_only_where_read_whatever_the_conditions(self):
        units = check_units.checked_units(self.tree.build)
        for unit in units:
            unit.read_opening()
        chosen = {c.spelled: sorted(Path(u.file).name for u in c.units)
                  for c in check_units.choose_opening_headers(units)}
        self.assertEqual(chosen, {"<base.h>": ["b1.cpp", "b2.cpp", "b3.cpp", "wide.cpp"]})

    def test_a_declaration_read_only_under_a_condition_is_missing(self):
        result = subprocess.run([sys.executable, str(TOOLS / "check_units.py"), str(self.tree.build),
                                 "--jobs", "2"], capture_output=True, text=True)
        output = result.stdout + result.stderr
        self.assertEqual(result.returncode, 1, output)
        self.assertIn("1 of 5 source files do not compile on their own", output)
        self.assertIn(f"  {self.tree.source / 'maybe.cpp'}", output)


class GeneratedFilesTest(unittest.TestCase):
    """A target's moc and uic files come from another tree only where it read
    the same sources; the files that tree makes itself do not count."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def autogen(self, tree, headers, generated=True):
        tree = self.root / tree
        info = tree / "lib" / "CMakeFiles" / "lib_autogen.dir" / "AutogenInfo.json"
        info.parent.mkdir(parents=True)
        output = tree / "lib" / "lib_autogen"
        if generated:
            output.mkdir(parents=True)
            (output / "mocs_compilation.cpp").write_text(f"// {tree.name}\n")
        info.write_text(json.dumps({"CMAKE_BINARY_DIR": str(tree), "BUILD_DIR": str(output),
                                    "HEADERS": [[h, "MU", "X/moc_a.cpp", None] for h in headers],
                                    "SOURCES": [], "UIC_UI_FILES": []}))
        return info, output

    def test_copied_only_from_a_generated_tree_of_the_same_sources(self):
        batch = str(self.root / "other" / "lib" / "batch.h")
        cases = [("same sources", ["/src/a.h", batch], True, True),
                 ("other sources", ["/src/b.h"], True, False),
                 ("not generated there", ["/src/a.h"], False, False)]
        for name, other_headers, generated, copied in cases:
            with self.subTest(name):
                info, output = self.autogen("check", ["/src/a.h"], generated=False)
                self.autogen("other", other_headers, generated)
                self.assertEqual(check_units.copy_generated(info, self.root / "check", self.root / "other"), copied)
                self.assertEqual((output / "mocs_compilation.cpp").is_file(), copied)
                shutil.rmtree(self.root / "check")
                shutil.rmtree(self.root / "other")


if __name__ == "__main__":
    unittest.main()
