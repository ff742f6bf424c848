#!/usr/bin/env python3
"""Generates the tone editor framework's stand-in images and their resource list.

Writes resources/tedframework/; run with --check to compare with the committed
files. Each entry of IMAGES names a picture and the function that draws it.
"""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_data_resources import png  # noqa: E402
from gen_shell_resources import qrc  # noqa: E402
from generated_files import main  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "tedframework"
QRC_NAME = "tedframework.qrc"


def magnifier(size):
    """A dark lens ring in the upper left with a handle towards the lower right,
    on a transparent ground: the sign of the name filter."""
    ink = (0x30, 0x30, 0x30, 0xFF)
    lens = (0xD8, 0xE8, 0xF8, 0xFF)
    clear = (0, 0, 0, 0)
    centre = size * 0.4
    outer = size * 0.34
    inner = outer - max(1.5, size / 10)

    def pixel(x, y):
        distance = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
        if distance <= inner:
            return lens
        if distance <= outer:
            return ink
        # The handle: a thick line along the diagonal beyond the ring.
        along = (x + y + 1 - 2 * centre) / math.sqrt(2)
        across = abs(x - y) / math.sqrt(2)
        if outer < along <= size * 0.75 and across <= size / 10:
            return ink
        return clear

    return png(size, size, pixel, alpha=True)


# Pictures served as ":/<name>.png": (name, drawing function).
IMAGES = [
    ("glass", lambda: magnifier(16)),
]


def outputs():
    files = {f"{name}.png": draw() for name, draw in IMAGES}
    files[QRC_NAME] = qrc(files.keys())
    return {OUTPUT / name: data for name, data in files.items()}


if __name__ == "__main__":
    main(__doc__, outputs, "tools/gen_tedframework_resources.py")
