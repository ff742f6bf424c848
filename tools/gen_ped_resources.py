#!/usr/bin/env python3
"""Generates the parameter editors' tool-row images and their resource list.

Writes resources/ped/; run with --check to compare with the committed files.
Each entry of IMAGES names a picture and the function that draws it. Every
picture is a stack of shapes on a transparent 24 px square; a shape's pixels
next to its outside take its darker edge colour.
"""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_data_resources import png  # noqa: E402
from gen_shell_resources import qrc  # noqa: E402
from generated_files import main  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "ped"
QRC_NAME = "ped.qrc"
PED_ICON_SIZE = 24
PED_CLEAR = (0, 0, 0, 0)
HISTORY_BLUE = ((0x3A, 0x7B, 0xD5, 0xFF), (0x1C, 0x3E, 0x6E, 0xFF))
STORE_GREEN = ((0x2E, 0x9E, 0x4F, 0xFF), (0x1B, 0x5E, 0x2F, 0xFF))
TRAY_GREY = ((0x90, 0x94, 0x9A, 0xFF), (0x48, 0x4A, 0x50, 0xFF))
DIAL_GREY = ((0xE0, 0xE0, 0xE0, 0xFF), (0x50, 0x50, 0x58, 0xFF))
POINTER_RED = ((0xC0, 0x39, 0x2B, 0xFF), (0x70, 0x1E, 0x16, 0xFF))
# The mixer tab's icon is as small as the other tabs' category icons.
MIXER_ICON_SIZE = 16
SLOT_DARK = ((0x30, 0x30, 0x36, 0xFF), (0x30, 0x30, 0x36, 0xFF))
KNOB_ORANGE = ((0xF0, 0x9A, 0x2E, 0xFF), (0x8A, 0x52, 0x10, 0xFF))


def layered(shapes, size=PED_ICON_SIZE):
    """A `size` square of `shapes`, (inside(x, y), (body, edge)) pairs, the
    first shape holding a pixel painting it."""

    def pixel(x, y):
        for inside, (body, edge) in shapes:
            if inside(x, y):
                neighbours = ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1))
                return body if all(inside(*n) for n in neighbours) else edge
        return PED_CLEAR
    return png(size, size, pixel, alpha=True)


def history_arrow(pointing_left):
    """A round arrow over the top of the square whose head, at one side, points
    down: undo with the head on the left, redo mirrored."""
    cx, cy = 12.0, 13.0
    inner, outer = 4.5, 8.5
    middle = (inner + outer) / 2

    def inside(x, y):
        px = (x + 0.5) if pointing_left else (PED_ICON_SIZE - x - 0.5)
        py = y + 0.5
        # The head: a triangle below the arc's left end, pointing down.
        if cy <= py <= cy + 6 and abs(px - (cx - middle)) <= (cy + 6 - py) * 0.75:
            return True
        angle = math.degrees(math.atan2(cy - py, px - cx))
        return inner <= math.hypot(px - cx, py - cy) <= outer and -10 <= angle <= 180
    return layered([(inside, HISTORY_BLUE)])


def store_icon():
    """A green arrow pointing down into a grey tray: writing into the instrument."""
    def arrow(x, y):
        return (10 <= x <= 13 and 1 <= y <= 8) or (8 <= y <= 14 and abs(x - 11.5) <= 14.5 - y)

    def tray(x, y):
        walls = (3 <= x <= 5 or 18 <= x <= 20) and 12 <= y <= 21
        return walls or (3 <= x <= 20 and 18 <= y <= 21)
    return layered([(arrow, STORE_GREEN), (tray, TRAY_GREY)])


def default_icon():
    """A grey dial with a red pointer straight up: back to the starting values."""
    centre = 11.5

    def pointer(x, y):
        return abs(x - centre) <= 1.5 and 2 <= y <= centre + 1

    def dial(x, y):
        return math.hypot(x - centre, y - centre) <= 10.0
    return layered([(pointer, POINTER_RED), (dial, DIAL_GREY)])


def mixer_icon():
    """Three fader slots with their knobs at different heights: the mixer tab."""
    slots = (3, 8, 13)
    knob_tops = (9, 3, 6)

    def knob(x, y):
        return any(abs(x - slot) <= 2 and top <= y <= top + 3 for slot, top in zip(slots, knob_tops))

    def slot(x, y):
        return any(x == slot for slot in slots) and 1 <= y <= 14
    return layered([(knob, KNOB_ORANGE), (slot, SLOT_DARK)], MIXER_ICON_SIZE)


# Pictures served as ":/images/<name>.png": (name, drawing function).
IMAGES = [
    ("button_undo", lambda: history_arrow(True)),
    ("button_redo", lambda: history_arrow(False)),
    ("button_store", store_icon),
    ("button_default", default_icon),
    ("mixer", mixer_icon),
]


def outputs():
    files = {f"images/{name}.png": draw() for name, draw in IMAGES}
    files[QRC_NAME] = qrc(files.keys())
    return {OUTPUT / name: data for name, data in files.items()}


if __name__ == "__main__":
    main(__doc__, outputs, "tools/gen_ped_resources.py")
