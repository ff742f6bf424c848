#!/usr/bin/env python3
"""Generates the application shell's images (mode buttons, PC, send arrows, spacer) and their resource list.

The reload picture, which the data views and parameter editors show too, is
made by tools/gen_shellbase_resources.py.

Writes resources/shell/; run with --check to compare with the committed files.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_data_resources import framed_square, png, transparent  # noqa: E402
from generated_files import main  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "shell"
QRC_NAME = "shell.qrc"
ICON_SIZE = 24

# Mode-button icons: (name, colour).
MODE_ICONS = [
    ("tab_transfer", (0x3A, 0x7B, 0xD5)),
    ("tab_backupq60", (0xFF, 0xB5, 0x00)),
    ("tab_packageedit", (0x5C, 0xB8, 0x5C)),
    ("tab_packagetransfer", (0x2E, 0x8B, 0x57)),
    ("mode_userwave", (0x9B, 0x59, 0xB6)),
    ("tab_audio", (0xE6, 0x7E, 0x22)),
    ("mode_parameteredit", (0xC0, 0x39, 0x2B)),
    ("tab_preference", (0x7F, 0x8C, 0x8D)),
]


def pc_icon(size):
    """A screen on a stand: the stand-in picture above the PC file lists."""
    frame = (0x40, 0x40, 0x48)
    screen = (0x9C, 0xC8, 0xF0)
    background = (0xFF, 0xFF, 0xFF, 0)
    bottom = size * 2 // 3  # last row of the monitor

    def pixel(x, y):
        if 1 <= x <= size - 2 and 2 <= y <= bottom:
            inside = 2 <= x <= size - 3 and 3 <= y <= bottom - 1
            return screen + (0xFF,) if inside else frame + (0xFF,)
        if size // 2 - 2 <= x <= size // 2 + 1 and bottom < y < size - 3:
            return frame + (0xFF,)
        if size // 4 <= x <= size - 1 - size // 4 and size - 3 <= y <= size - 2:
            return frame + (0xFF,)
        return background
    return png(size, size, pixel, alpha=True)


def arrow_icon(size, pointing_left):
    """A green arrow across a transparent square: the receive (pointing left,
    to the PC) and send (pointing right) buttons."""
    body = (0x2E, 0x9E, 0x4F, 0xFF)
    edge = (0x1B, 0x5E, 0x2F, 0xFF)
    clear = (0, 0, 0, 0)
    middle = (size - 1) / 2
    head = size // 2  # columns of the arrow head from its tip

    def inside(x, y):
        column = x if pointing_left else size - 1 - x
        if column < 2 or column > size - 3:
            return False
        if column < 2 + head:
            return abs(y - middle) <= column - 1.5
        return abs(y - middle) <= size / 8
    def pixel(x, y):
        if not inside(x, y):
            return clear
        border = not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return edge if border else body
    return png(size, size, pixel, alpha=True)


def qrc(paths):
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '<qresource prefix="/">']
    lines += [f"    <file>{path}</file>" for path in sorted(paths)]
    lines += ["</qresource>", "</RCC>", ""]
    return "\n".join(lines)


def outputs():
    files = {f"images/{name}.png": framed_square(ICON_SIZE, colour) for name, colour in MODE_ICONS}
    files["images/pc.png"] = pc_icon(ICON_SIZE)
    # The receive and send buttons and the heading filler of the pages.
    files["images/left.png"] = arrow_icon(ICON_SIZE, True)
    files["images/right.png"] = arrow_icon(ICON_SIZE, False)
    # A transparent strip that holds a row at the height of the column headings.
    files["images/spacer_v24.png"] = transparent(1, ICON_SIZE)
    files[QRC_NAME] = qrc(files.keys())
    return {OUTPUT / name: data for name, data in files.items()}


if __name__ == "__main__":
    main(__doc__, outputs, "tools/gen_shell_resources.py")
