#!/usr/bin/env python3
"""Generates the images shared by the shell, the data views and the parameter
editors (reload, package open, package save) and their resource list.

Writes resources/shellbase/; run with --check to compare with the committed
files. Each entry of IMAGES names a picture and the function that draws it.
The pictures live here once, so every form that names them finds one copy.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_data_resources import png, darker  # noqa: E402
from gen_shell_resources import qrc  # noqa: E402
from generated_files import main  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "shellbase"
QRC_NAME = "shellbase.qrc"
ICON_SIZE = 24


def reload_icon(size):
    """A grey square with a darker ring: the reload buttons' stand-in picture."""
    grey = (0xD0, 0xD0, 0xD0)
    ring = darker(darker(grey))
    centre = (size - 1) / 2
    outer, inner = size * 0.4, size * 0.25

    def pixel(x, y):
        distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
        return ring if inner <= distance <= outer else grey
    return png(size, size, pixel)


def package_box(size, mark=None):
    """A brown parcel with a tape band; `mark` (x, y) -> bool draws a dark sign on it."""
    body = (0xC8, 0x96, 0x5A, 0xFF)
    edge = (0x7A, 0x55, 0x2E, 0xFF)
    tape = (0xE8, 0xD0, 0x9C, 0xFF)
    sign = (0x20, 0x40, 0x90, 0xFF)

    def pixel(x, y):
        if not (2 <= x <= size - 3 and 4 <= y <= size - 3):
            return (0, 0, 0, 0)
        if mark and mark(x, y):
            return sign
        if x in (2, size - 3) or y in (4, size - 3):
            return edge
        return tape if size // 2 - 2 <= x <= size // 2 + 1 else body
    return png(size, size, pixel, alpha=True)


def up_arrow(size):
    mid = size // 2
    return lambda x, y: (abs(x - mid) <= 1 and 10 <= y <= size - 5) or (6 <= y <= 10 and abs(x - mid) <= y - 6)


def down_arrow(size):
    mid = size // 2
    return lambda x, y: (abs(x - mid) <= 1 and 6 <= y <= size - 10) or (
        size - 10 <= y <= size - 6 and abs(x - mid) <= size - 6 - y)


# Pictures served as ":/images/<name>.png": (name, drawing function).
IMAGES = [
    ("reload", lambda: reload_icon(ICON_SIZE)),
    ("package_open", lambda: package_box(ICON_SIZE, up_arrow(ICON_SIZE))),
    ("savepackage", lambda: package_box(ICON_SIZE, down_arrow(ICON_SIZE))),
]


def outputs():
    files = {f"images/{name}.png": draw() for name, draw in IMAGES}
    files[QRC_NAME] = qrc(files.keys())
    return {OUTPUT / name: data for name, data in files.items()}


if __name__ == "__main__":
    main(__doc__, outputs, "tools/gen_shellbase_resources.py")
