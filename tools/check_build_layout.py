#!/usr/bin/env python3
"""Checks that the source tree shows the build: one folder, one library.

Reads every target's sources from CMake's file API reply in a configured build
tree and fails, naming the file, when
  - a .cpp file is compiled into two targets, or a .h file is listed by two
    libraries;
  - a library lists a .cpp/.h file outside its folder, or inside the folder of
    another library nested in its own;
  - one folder defines two libraries.
The program's libraries are checked; the test helpers under tests/ only for
files compiled twice. Forms, resources and generated files are exempt.

usage: check_build_layout.py BUILD_DIR [CMAKE]
The scripts ask CMake for the reply before they configure; a tree configured
without asking is asked now and configured again with CMAKE.
"""
import json
import subprocess
import sys
from pathlib import Path, PurePosixPath

# Libraries built from sibling folders of one subsystem, besides their own.
EXTRA_FOLDERS = {
    "qz_data": ["dm/source/file", "dm/source/etc"],
}
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "OBJECT_LIBRARY", "MODULE_LIBRARY", "INTERFACE_LIBRARY"}
EXEMPT_FOLDERS = ("forms/", "resources/")
TEST_FOLDER = "tests"


def load_targets(build_dir, cmake):
    api = Path(build_dir) / ".cmake" / "api" / "v1"
    reply = api / "reply"
    indexes = sorted(reply.glob("index-*.json"))
    if not indexes and cmake:
        (api / "query").mkdir(parents=True, exist_ok=True)
        (api / "query" / "codemodel-v2").touch()
        subprocess.run([cmake, str(build_dir)], check=True, stdout=subprocess.DEVNULL)
        indexes = sorted(reply.glob("index-*.json"))
    if not indexes:
        raise SystemExit(f"no CMake file API reply in {reply}: configure the build tree again")
    index = json.loads(indexes[-1].read_text())
    codemodel_file = index["reply"]["codemodel-v2"]["jsonFile"]
    codemodel = json.loads((reply / codemodel_file).read_text())
    configuration = codemodel["configurations"][0]
    for entry in configuration["targets"]:
        yield json.loads((reply / entry["jsonFile"]).read_text())


def checked_sources(target):
    """The target's own .cpp/.h files, relative to the source tree."""
    for source in target.get("sources", []):
        path = source["path"]
        if source.get("isGenerated") or PurePosixPath(path).is_absolute():
            continue
        if not path.endswith((".cpp", ".h")) or path.startswith(EXEMPT_FOLDERS):
            continue
        yield path


def is_under(path, folder):
    return folder == "." or path.startswith(folder + "/")


def check(targets):
    problems = []
    compiled_in = {}  # .cpp file -> targets
    listed_by_library = {}  # .h file -> libraries
    library_folders = {}  # product library -> its folders
    library_sources = {}
    for target in targets:
        name, kind = target["name"], target["type"]
        is_library = kind in LIBRARY_TYPES
        sources = list(checked_sources(target))
        for path in sources:
            if path.endswith(".cpp"):
                compiled_in.setdefault(path, []).append(name)
            elif is_library:
                listed_by_library.setdefault(path, []).append(name)
        folder = target["paths"]["source"]
        if is_library and not is_under(folder, TEST_FOLDER):
            library_folders[name] = [folder] + EXTRA_FOLDERS.get(name, [])
            library_sources[name] = sources

    for path, names in sorted({**compiled_in, **listed_by_library}.items()):
        if len(names) > 1:
            problems.append(f"{path} is compiled into {len(names)} targets: {', '.join(sorted(names))}")

    owners_of_folder = {}
    for name, folders in library_folders.items():
        owners_of_folder.setdefault(folders[0], []).append(name)
    for folder, names in sorted(owners_of_folder.items()):
        if len(names) > 1:
            problems.append(f"{folder}/ defines {len(names)} libraries: {', '.join(sorted(names))}")

    def owner(path):
        """The library whose folder is the deepest one holding the file."""
        best, depth = None, -1
        for name, folders in library_folders.items():
            for folder in folders:
                if is_under(path, folder) and folder.count("/") > depth:
                    best, depth = name, folder.count("/")
        return best

    for name, sources in sorted(library_sources.items()):
        for path in sources:
            found = owner(path)
            if found != name:
                where = f"the folder of {found}" if found else "no library's folder"
                problems.append(f"{path} is listed by {name} but lies in {where}")
    return problems


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    problems = check(load_targets(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layout problem(s): each library owns one folder, and no file is compiled twice")
        return 1
    print("layout ok: each library owns its folder and no file is compiled twice")
    return 0


if __name__ == "__main__":
    sys.exit(main())
