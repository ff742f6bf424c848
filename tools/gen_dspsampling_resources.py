#!/usr/bin/env python3
"""Generates the DSP and sampling editors' images and their resource list.

Writes resources/dspsampling/; run with --check to compare with the committed
files. Each entry of IMAGES names a picture and the function that draws it.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_data_resources import png  # noqa: E402
from gen_shell_resources import qrc  # noqa: E402
from generated_files import main  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "dspsampling"
QRC_NAME = "dspsampling.qrc"

MARKER_WIDTH = 12
MARKER_FACE = (222, 222, 222)
MARKER_LIGHT_EDGE = (255, 255, 255)
MARKER_DARK_EDGE = (153, 153, 153)
START_RED = (204, 0, 0)
LOOP_GREEN = (0, 160, 0)
END_BLUE = (0, 0, 204)
ZOOM_INK = (0x30, 0x30, 0x30, 0xFF)
CLEAR = (0, 0, 0, 0)
ZOOM_ICON_SIZE = 16


def in_flag(x, y, base_x, apex_x, centre_y, half_height):
    """True when the pixel centre lies in the triangle whose upright base is at
    base_x (half_height either side of centre_y) and whose apex is at apex_x."""
    px, py = x + 0.5, y + 0.5
    length = apex_x - base_x
    along = (px - base_x) / length
    return 0.0 <= along <= 1.0 and abs(py - centre_y) <= half_height * (1.0 - along)


def marker(height, mark):
    """A raised grey marker, MARKER_WIDTH wide: white top and left edge, darker
    bottom and right edge, and `mark(x, y)` (a colour or None) on the face."""

    def pixel(x, y):
        if x == MARKER_WIDTH - 1 or y == height - 1:
            return MARKER_DARK_EDGE
        if x == 0 or y == 0:
            return MARKER_LIGHT_EDGE
        return mark(x, y) or MARKER_FACE

    return png(MARKER_WIDTH, height, pixel)


def start_marker():
    """12 x 28, a red flag near the top pointing right."""
    return marker(28, lambda x, y: START_RED if in_flag(x, y, 2.5, 9.5, 6.5, 3.5) else None)


def loop_marker():
    """12 x 18, a green disc in the middle."""
    def mark(x, y):
        return LOOP_GREEN if (x + 0.5 - 6.0) ** 2 + (y + 0.5 - 9.0) ** 2 <= 3.2 ** 2 else None
    return marker(18, mark)


def end_marker():
    """12 x 28, a blue flag near the bottom pointing left."""
    return marker(28, lambda x, y: END_BLUE if in_flag(x, y, 9.5, 2.5, 21.5, 3.5) else None)


def zoom_sign(vertical_bar):
    """A dark minus across the middle of a transparent 16 px square, with the
    upright bar of a plus when `vertical_bar` is set."""
    low, high = 3, ZOOM_ICON_SIZE - 3  # the bars run from 3 to 12
    middle = (ZOOM_ICON_SIZE // 2 - 1, ZOOM_ICON_SIZE // 2)  # two pixels thick

    def pixel(x, y):
        across = y in middle and low <= x < high
        upright = vertical_bar and x in middle and low <= y < high
        return ZOOM_INK if across or upright else CLEAR

    return png(ZOOM_ICON_SIZE, ZOOM_ICON_SIZE, pixel, alpha=True)


# Pictures served as ":/images/<name>.png": (name, drawing function).
IMAGES = [
    ("splitbar1", start_marker),
    ("splitbar2", loop_marker),
    ("splitbar3", end_marker),
    ("plus", lambda: zoom_sign(True)),
    ("minus", lambda: zoom_sign(False)),
]


def outputs():
    files = {f"images/{name}.png": draw() for name, draw in IMAGES}
    files[QRC_NAME] = qrc(files.keys())
    return {OUTPUT / name: data for name, data in files.items()}


if __name__ == "__main__":
    main(__doc__, outputs, "tools/gen_dspsampling_resources.py")
