#!/usr/bin/env python3
"""Compiles every source file of a build tree on its own, as that tree compiles it.

The sanitizer tree compiles its libraries in batches of sources and reads the Qt
headers from shared precompiled headers, so a file that lacks an include can
still compile there: a neighbour in its batch, or the precompiled header, brings
what the file uses. The Release tree of scripts/run compiles every file on its
own, and there such a file fails. This check runs moc and uic in a configured
tree, then each of the tree's compile commands (compile_commands.json) with
-fsyntax-only, and fails naming every file that does not compile.

Reading the headers is most of each compile, so each file reads some of them
precompiled, given with -include, where that hides nothing a plain compile
would show. Two kinds of header may be given:
- A header of the file's opening chain: the file's text opens with its first
  include, whose text opens with that header's first include, and so on (past
  comments, "#pragma once" and include guards). Each header of the chain opens
  the file's text whole, so the file sees the same text in the same order.
- A header of the system or of a library (Qt) that the file reads anyway before
  any text of the project's own: its leading includes, and those of the
  project headers they name, name system headers that include it outside
  every #if (but their include guards). Until the project's first line of
  code the file reads only such headers, which each compile on their own and
  mean the same in any order, so reading one of them first changes nothing
  that the project's code sees. A header read only under a condition is
  never given: the condition may not hold there.
Each file takes the largest such header that enough files with the same
options share, compiled once for all of them. A file without one compiles
plainly, and so does one whose precompiled header the compiler does not take:
it reads the header as text, which is the same text.

usage: check_units.py BUILD_DIR [--jobs N] [--generated-from TREE]
"""
import argparse
import collections
import functools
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
CONDITION_OPEN = re.compile(r"#\s*if")
CONDITION_CLOSE = re.compile(r"#\s*endif")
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
        self.leading = []

    def read_opening(self):
        """Reads the headers the file's text opens with."""
        self.opening = opening_chain(self, self.file)
        self.leading = leading_system_headers(self, self.file)[0]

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

    def find(self, name, quoted, including, system_only=False):
        """The file an include names, as the compiler finds it in the given
        folders (or in the folders of the system and libraries only)."""
        folders = (os.path.dirname(including),) if quoted else ()
        folders += tuple(folder for flag, folder in self.search
                         if (quoted or flag != "-iquote") and (flag == "-isystem" or not system_only))
        return find_in(name, folders)

    def system_folders(self):
        return tuple(folder + os.sep for flag, folder in self.search if flag == "-isystem")


@functools.lru_cache(maxsize=None)
def find_in(name, folders):
    """The first of the folders that holds the named file, joined with it."""
    for folder in folders:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return os.path.normpath(path)
    return None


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


def leading_lines(path):
    """The lines that open a file, past comments, "#pragma once" and an include
    guard: each as the include it is, (quoted, name), or None for any other
    line, after which nothing more is given. The guard's closing #endif is no
    other line."""
    guard = None
    for line in opening_lines(path):
        if line == "#pragma once" or (guard and line == "#endif"):
            continue
        match = GUARD_IF.match(line)
        if match and guard is None:
            guard = match.group(1)
            continue
        match = GUARD_DEFINE.match(line)
        if match and guard == match.group(1):
            continue
        match = INCLUDE.match(line)
        yield (match.group(1) == '"', match.group(2)) if match else None
        if not match:
            return


def opening_chain(unit, path, depth=0):
    """The headers whose whole text opens the file's, outermost first, each as
    (how the include names it, its path): the file's first include, that
    header's first include, and so on, down to a header of the system or of a
    library (Qt), or to one that opens with anything but an include."""
    if depth > MAX_DEPTH:
        return []
    for include in leading_lines(path):
        if include is None:
            return []
        quoted, name = include
        found = unit.find(name, quoted, path)
        if found is None:
            # Only the compiler's own folders hold it: a standard header.
            return [] if quoted else [(f"<{name}>", name)]
        if found.startswith(unit.system_folders()):
            return [(f"<{name}>", found)]
        return [(f'"{found}"', found)] + opening_chain(unit, found, depth + 1)
    return []


def leading_system_headers(unit, path, headers=None, visited=None, depth=0):
    """The headers of the system and of libraries that a file reads before any
    text of the project's own, in order, each as (how the include names it,
    its path, or None for a header only the compiler's own folders hold): its
    leading includes, and those of the project headers they name, down to the
    first other line. Returns (headers, whether the file held nothing else)."""
    headers = [] if headers is None else headers
    visited = set() if visited is None else visited
    if depth > MAX_DEPTH:
        return headers, False
    for include in leading_lines(path):
        if include is None:
            return headers, False
        quoted, name = include
        found = unit.find(name, quoted, path)
        if found is None and quoted:
            return headers, False
        if found is None or found.startswith(unit.system_folders()):
            if all(spelled != f"<{name}>" for spelled, _ in headers):
                headers.append((f"<{name}>", found))
        elif found not in visited:
            # Read a second time, a header of includes only adds nothing.
            visited.add(found)
            if not leading_system_headers(unit, found, headers, visited, depth + 1)[1]:
                return headers, False
    return headers, True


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


class Candidate:
    """A header that may be given precompiled (as an include names it, and its
    path), and the units it may be given to."""

    def __init__(self, spelled, path, units):
        self.spelled = spelled
        self.path = path
        self.units = units


class Includes:
    """The include graph of the headers, read once: each file's includes and
    whether they stand outside every condition but the include guard."""

    def __init__(self):
        self.known = {}
        self.reached = {}

    def of(self, path):
        """Every include of a file, (quoted, name, unconditional)."""
        if path not in self.known:
            self.known[path] = list(self._read(path))
        return self.known[path]

    @staticmethod
    def _read(path):
        lines = list(opening_lines(path))
        opening = [line for line in lines[:3] if line != "#pragma once"][:2]
        guard_if = GUARD_IF.match(opening[0]) if opening else None
        guard_define = GUARD_DEFINE.match(opening[1]) if len(opening) > 1 else None
        guarded = bool(guard_if and guard_define and guard_if.group(1) == guard_define.group(1))
        depth = 0
        for line in lines:
            if CONDITION_OPEN.match(line):
                depth += 1
            elif CONDITION_CLOSE.match(line):
                depth -= 1
            else:
                match = INCLUDE.match(line)
                if match:
                    yield match.group(1) == '"', match.group(2), depth <= (1 if guarded else 0)

    def reach(self, unit, path, unconditional):
        """The files a header of the system or of a library reads, itself
        included: those it reads whatever the conditions, or every file it may
        read. Such headers name only headers of their own kind."""
        key = (path, unit.system_folders(), unconditional)
        if key not in self.reached:
            self.reached[key] = frozenset(self._reach(unit, path, unconditional))
        return self.reached[key]

    def _reach(self, unit, path, unconditional):
        seen, todo = set(), [path]
        while todo:
            path = todo.pop()
            if path in seen:
                continue
            seen.add(path)
            for quoted, name, always in self.of(path):
                found = unit.find(name, quoted, path, system_only=path.startswith(unit.system_folders()))
                if found and (always or not unconditional):
                    todo.append(found)
        return seen


@functools.lru_cache(maxsize=None)
def forwarded(path):
    """The header a header forwards to (as <QWidget> includes "qwidget.h"
    and nothing else), or the header itself."""
    lines = list(leading_lines(path))
    if len(lines) == 1 and lines[0] is not None and lines[0][0]:
        target = os.path.normpath(os.path.join(os.path.dirname(path), lines[0][1]))
        if os.path.isfile(target):
            return target
    return path


def opening_candidates(units, includes):
    """The headers that may be given to units, per compiler and options: those
    of their opening chains, and the system's and libraries' that they read
    before any of the project's text, whatever the conditions."""
    found = {}
    for unit in units:
        # A system header that ends the chain is the first of the leading ones.
        for spelled, path in unit.opening:
            if spelled.startswith('"'):
                found.setdefault((path, unit.compiler, unit.meaning), Candidate(spelled, path, [])).units.append(unit)
    groups = collections.defaultdict(list)
    for unit in units:
        groups[(unit.compiler, unit.meaning, unit.system_folders())].append(unit)
    for members in groups.values():
        headers = dict(pair for unit in members for pair in unit.leading)
        for unit in members:
            named = {spelled for spelled, _ in unit.leading}
            read = set()
            for _, path in unit.leading:
                if path:
                    read |= includes.reach(unit, path, unconditional=True)
            for spelled, path in headers.items():
                if spelled in named or (path and forwarded(path) in read):
                    key = (spelled, unit.compiler, unit.meaning, unit.system_folders())
                    found.setdefault(key, Candidate(spelled, path, [])).units.append(unit)
    return list(found.values())


def choose_opening_headers(units):
    """The headers to precompile, each with the units it is given to: each
    unit takes the largest that enough units share, by the bytes of every file
    it may read."""
    includes = Includes()
    candidates = [c for c in opening_candidates(units, includes) if len(c.units) >= MIN_SHARING]

    def size(candidate):
        if not candidate.path:
            return 0
        files = includes.reach(candidate.units[0], candidate.path, unconditional=False)
        return sum(os.path.getsize(path) for path in files)

    chosen, given = [], set()
    for candidate in sorted(candidates, key=lambda c: -size(c)):
        members = [unit for unit in candidate.units if unit.file not in given]
        if len(members) >= MIN_SHARING:
            chosen.append(Candidate(candidate.spelled, candidate.path, members))
            given.update(unit.file for unit in members)
    return chosen


def precompile_opening_headers(units, folder, jobs):
    """Compiles the headers chosen for the units; returns unit file -> the
    header to give it."""
    folder.mkdir(parents=True, exist_ok=True)
    chosen = choose_opening_headers(units)
    how = {compiler: precompiling(compiler) for compiler in {unit.compiler for unit in units}}

    def precompile(number, candidate):
        unit = candidate.units[0]
        header = folder / f"opening_{number}.h"
        header.write_text(f"#include {candidate.spelled}\n")
        # A header that does not compile leaves no precompiled form behind.
        suffix, options = how[unit.compiler]
        Path(str(header) + suffix).unlink(missing_ok=True)
        run([unit.compiler, *unit.options, *options, "-x", "c++-header", str(header),
             "-o", str(header) + suffix], unit.directory)
        return str(header)

    given = {}
    with ThreadPoolExecutor(jobs) as pool:
        for candidate, header in zip(chosen, pool.map(lambda item: precompile(*item), enumerate(chosen))):
            for unit in candidate.units:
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
        unit.read_opening()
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
