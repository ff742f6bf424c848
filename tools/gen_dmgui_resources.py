#!/usr/bin/env python3
"""Generates the data transfer views' stand-in images and their resource list.

Writes resources/dmgui/; run with --check to compare with the committed files.
Each entry of IMAGES names a picture and the function that draws it; a new
picture needs one more entry.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_data_resources import png  # noqa: E402
from gen_shell_resources import qrc  # noqa: E402
from generated_files import main  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "dmgui"
QRC_NAME = "dmgui.qrc"


def transparent(size):
    """A fully transparent square: the placeholder icon that keeps rows aligned."""
    return png(size, size, lambda x, y: (0, 0, 0, 0), alpha=True)


# Pictures served as ":/images/<name>.png": (name, drawing function).
IMAGES = [
    ("space24", lambda: transparent(24)),
]


def outputs():
    files = {f"images/{name}.png": draw() for name, draw in IMAGES}
    files[QRC_NAME] = qrc(files.keys())
    return {OUTPUT / name: data for name, data in files.items()}


if __name__ == "__main__":
    main(__doc__, outputs, "tools/gen_dmgui_resources.py")
