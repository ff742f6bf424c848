#!/usr/bin/env python3
"""Compiles every source file of a build tree on its own, as that tree compiles it.

The sanitizer tree compiles its libraries in batches of sources and reads the Qt
headers from shared precompiled headers, so a file that lacks an include can
still compile there: a neighbour in its batch, or the precompiled header, brings
what the file uses. The Release tree of scripts/run compiles every file on its
own, and there such a file fails. This check runs moc and uic in a configured
tree, then each of the tree's compile commands (compile_commands.json) with
-fsyntax-only, and fails naming every file that does not compile.

Reading the headers is most of each compile. A file's text opens with its
first include, whose text opens with that header's first include, and so on
(past comments, "#pragma once" and include guards): the opening chain. Each
header of the chain opens the file's text whole, so the compiler may read it
precompiled, given with -include: the file then sees the same text in the same
order as when compiled plainly, and nothing is hidden that a plain compile
would not see. Each file takes the outermost header of its chain that enough
files with the same options share, compiled once for all of them. A file
without a shared opening header compiles plainly, and so does one whose
precompiled header the compiler does not take: it reads the header as text,
which is the same text.

usage: check_units.py BUILD_DIR [--jobs N] [--generated-from TREE]
"""
import argparse
import collections
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ERROR_LINES = 12  # of each failing file's compiler messages
# An opening header is precompiled only for at least this many files: for
# fewer its compile costs more than it saves.
MIN_SHARING = 3
MAX_DEPTH = 32
INCLUDE = re.compile(r'#\s*include\s*([<"])([^>"]+)[>"]$')
GUARD_IF = re.compile(r"#\s*ifndef\s+(\w+)$")
GUARD_DEFINE = re.compile(r"#\s*define\s+(\w+)$")
SEARCH_FLAGS = ("-iquote", "-isystem", "-I")


def run(command, cwd):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class Unit:
    """One compile command of the tree: its file and its options without the
    output, where its includes are found and the chain of headers it opens with."""

    def __init__(self, entry):
        self.file = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        self.directory = entry["directory"]
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        self.compiler = args[0]
        self.options, skip = [], False
        for arg in args[1:]:
            if skip:
                skip = False
            elif arg == "-o":
                skip = True
            elif arg != "-c" and not (arg.startswith("-o") and len(arg) > 2) and \
                    os.path.normpath(os.path.join(self.directory, arg)) != self.file:
                self.options.append(arg)
        self.search, self.meaning = self._split_options()
        self.opening = []

    def _split_options(self):
        """(flag, folder) pairs in the compiler's search order, and the other options."""
        search, meaning, it = [], [], iter(self.options)
        for arg in it:
            flag = next((f for f in SEARCH_FLAGS if arg.startswith(f)), None)
            if flag is None:
                meaning.append(arg)
                continue
            folder = arg[len(flag):] or next(it, "")
            search.append((flag, os.path.normpath(os.path.join(self.directory, folder))))
        order = {"-iquote": 0, "-I": 1, "-isystem": 2}
        search.sort(key=lambda pair: order[pair[0]])
        return search, tuple(meaning)

    def find(self, name, quoted, including):
        """The file an include names, as the compiler finds it in the given folders."""
        folders = [os.path.dirname(including)] if quoted else []
        folders += [folder for flag, folder in self.search if quoted or flag != "-iquote"]
        for folder in folders:
            path = os.path.join(folder, name)
            if os.path.isfile(path):
                return os.path.normpath(path)
        return None

    def system_folders(self):
        return tuple(folder + os.sep for flag, folder in self.search if flag == "-isystem")


def opening_lines(path):
    """The lines of a file without comments, blank lines left out."""
    try:
        text = Path(path).read_text(errors="replace")
    except OSError:
        return
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    for line in text.splitlines():
        line = re.sub(r"//.*", "", line).strip()
        if line:
            yield line


def opening_chain(unit, path, depth=0):
    """The headers whose whole text opens the file's, outermost first, each as
    (how the include names it, its path): the file's first include, that
    header's first include, and so on, down to a header of the system or of a
    library (Qt), or to one that opens with anything but an include."""
    if depth > MAX_DEPTH:
        return []
    guard = None
    for line in opening_lines(path):
        if line == "#pragma once":
            continue
        match = GUARD_IF.match(line)
        if match and guard is None:
            guard = match.group(1)
            continue
        match = GUARD_DEFINE.match(line)
        if match and guard == match.group(1):
            continue
        match = INCLUDE.match(line)
        if not match:
            return []
        quoted, name = match.group(1) == '"', match.group(2)
        found = unit.find(name, quoted, path)
        if found is None:
            # Only the compiler's own folders hold it: a standard header.
            return [] if quoted else [(f"<{name}>", name)]
        if found.startswith(unit.system_folders()):
            return [(f"<{name}>", found)]
        return [(f'"{found}"', found)] + opening_chain(unit, found, depth + 1)
    return []


def autogen_settings(info):
    """The output folder of a target's moc and uic, and what they read of the
    sources (files a tree makes itself, such as batches, left out)."""
    settings = json.loads(Path(info).read_text())
    tree = settings["CMAKE_BINARY_DIR"].rstrip("/") + "/"
    read = {}
    for key in ("HEADERS", "SOURCES", "UIC_UI_FILES", "MOC_OPTIONS", "UIC_OPTIONS"):
        value = settings.get(key) or []
        read[key] = sorted(json.dumps(entry) for entry in value
                           if not (isinstance(entry, list) and str(entry[0]).startswith(tree)))
    return Path(settings["BUILD_DIR"]), read


def copy_generated(info, build_dir, generated_from):
    """Copies the files moc and uic wrote for the same target in another tree
    of the same sources, when they read the same files there; false when that
    tree has none to give. They are the files this tree's moc and uic would
    write: no header of the project depends on the build type, the target's
    export macro or the compiler's own macros, which alone differ."""
    other = Path(generated_from) / Path(info).relative_to(build_dir)
    if not other.is_file():
        return False
    target, read = autogen_settings(info)
    source, other_read = autogen_settings(other)
    if read != other_read or not (source / "mocs_compilation.cpp").is_file():
        return False
    shutil.copytree(source, target, dirs_exist_ok=True)
    return True


def generate_sources(build_dir, jobs, generated_from=None):
    """Runs moc and uic of every target, as its build would before compiling
    it; the files they write are what the sources include as ui_*.h and *.moc.
    A built tree of the same sources (generated_from) gives those it holds."""
    commands = []
    for info in sorted(Path(build_dir).rglob("AutogenInfo.json")):
        if generated_from and copy_generated(info, build_dir, generated_from):
            continue
        # <folder>/CMakeFiles/<target>_autogen.dir/AutogenInfo.json runs in <folder>.
        commands.append((["cmake", "-E", "cmake_autogen", str(info), "Release"], info.parents[2]))
    with ThreadPoolExecutor(jobs) as pool:
        for (command, _), (code, output) in zip(commands, pool.map(lambda c: run(*c), commands)):
            if code != 0:
                sys.exit(f"moc or uic failed for {command[3]}:\n{output}")


def precompiling(compiler):
    """The suffix the compiler looks for beside a header given with -include,
    and its options for precompiling one."""
    version = subprocess.run([compiler, "--version"], capture_output=True, text=True).stdout
    if "clang" in version:
        # Templates the header leaves pending are instantiated once, in it.
        return ".pch", ["-fpch-instantiate-templates"]
    return ".gch", []


def precompile_opening_headers(units, folder, jobs):
    """Compiles, for each unit, the outermost header of its opening chain that
    enough units with the same compiler and options share; returns unit file ->
    the header to give it."""
    sharing = collections.Counter()
    for unit in units:
        for _, path in unit.opening:
            sharing[(path, unit.compiler, unit.meaning)] += 1
    groups = collections.defaultdict(list)
    for unit in units:
        for spelled, path in unit.opening:
            key = (path, unit.compiler, unit.meaning)
            if sharing[key] >= MIN_SHARING:
                groups[key].append((unit, spelled))
                break
    folder.mkdir(parents=True, exist_ok=True)
    how = {compiler: precompiling(compiler) for compiler in {unit.compiler for unit in units}}

    def precompile(number, members):
        unit, spelled = members[0]
        header = folder / f"opening_{number}.h"
        header.write_text(f"#include {spelled}\n")
        # A header that does not compile leaves no precompiled form behind.
        suffix, options = how[unit.compiler]
        run([unit.compiler, *unit.options, *options, "-x", "c++-header", str(header),
             "-o", str(header) + suffix], unit.directory)
        return str(header)

    given = {}
    members_of = list(groups.values())
    with ThreadPoolExecutor(jobs) as pool:
        for members, header in zip(members_of, pool.map(lambda item: precompile(*item), enumerate(members_of))):
            for unit, _ in members:
                given[unit.file] = header
    return given


class PhaseTimes:
    """The CPU seconds of the compilers and generators each phase ran."""

    def __init__(self):
        self.laps = []
        self.last = self._children()

    @staticmethod
    def _children():
        times = os.times()
        return times.children_user + times.children_system

    def lap(self, phase):
        now = self._children()
        self.laps.append(f"{phase} {now - self.last:.0f}")
        self.last = now

    def __str__(self):
        return ", ".join(self.laps)


def checked_units(build_dir):
    database = Path(build_dir) / "compile_commands.json"
    if not database.is_file():
        sys.exit(f"no {database}: configure the tree first")
    # rcc's sources hold resource data and include nothing of ours.
    return [Unit(entry) for entry in json.loads(database.read_text())
            if not Path(entry["file"]).name.startswith("qrc_")]


def check(unit, header):
    command = [unit.compiler, *unit.options]
    if header:
        command += ["-include", header]
    return run(command + ["-fsyntax-only", unit.file], unit.directory)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--generated-from", metavar="TREE",
                        help="a built tree of the same sources whose moc and uic files are taken")
    args = parser.parse_args()
    started = time.monotonic()
    spent = PhaseTimes()
    units = checked_units(args.build_dir)
    generate_sources(args.build_dir, args.jobs, args.generated_from)
    spent.lap("moc and uic")
    for unit in units:
        unit.opening = opening_chain(unit, unit.file)
    given = precompile_opening_headers(units, Path(args.build_dir) / "unit-check", args.jobs)
    spent.lap("opening headers")

    failed = []
    with ThreadPoolExecutor(args.jobs) as pool:
        for unit, (code, output) in zip(units, pool.map(lambda u: check(u, given.get(u.file)), units)):
            if code != 0:
                failed.append(unit.file)
                print(f"{unit.file} does not compile on its own:")
                print("\n".join(output.splitlines()[:ERROR_LINES]), flush=True)
    spent.lap("compiles")
    print(f"CPU seconds: {spent}")
    if failed:
        print(f"{len(failed)} of {len(units)} source files do not compile on their own:")
        print("\n".join(f"  {path}" for path in sorted(failed)))
        return 1
    print(f"All {len(units)} source files compile on their own ({time.monotonic() - started:.0f} s).")
    return 0


if __name__ == "__main__":
    sys.exit(main())
