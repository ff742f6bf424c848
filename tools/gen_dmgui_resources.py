#!/usr/bin/env python3
"""Generates the data transfer views' stand-in images and their resource list.

Writes resources/dmgui/; run with --check to compare with the committed files.
Each entry of IMAGES names a picture and the function that draws it; a new
picture needs one more entry. The package open and save pictures, which the
parameter editors show too, are made by tools/gen_shellbase_resources.py.
"""
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from gen_data_resources import png, transparent  # noqa: E402
from gen_shell_resources import qrc  # noqa: E402
from gen_shellbase_resources import package_box  # noqa: E402
from generated_files import main  # noqa: E402

OUTPUT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "dmgui"
QRC_NAME = "dmgui.qrc"


def card_audio_file(size):
    """A white page with a dark outline and a folded corner, a green wave
    across it: the icon of the card's audio entries."""
    outline = (0x30, 0x30, 0x38, 0xFF)
    page = (0xFF, 0xFF, 0xFF, 0xFF)
    wave = (0x1E, 0x8C, 0x3C, 0xFF)
    clear = (0, 0, 0, 0)
    left, right, top, bottom = 3, size - 4, 1, size - 2
    fold = size // 4
    middle = (top + bottom) // 2
    heights = [0, 2, 4, 2, -1, -4, -2, 1, 3, 1, -2, -3, 0]

    def pixel(x, y):
        if x < left or x > right or y < top or y > bottom:
            return clear
        corner = x - (right - fold) + (fold - (y - top))
        if corner > fold:
            return clear
        if corner == fold or x in (left, right) or y in (top, bottom):
            return outline
        step = heights[(x - left) % len(heights)]
        if left + 2 <= x <= right - 2 and min(0, step) <= y - middle <= max(0, step):
            return wave
        return page
    return png(size, size, pixel, alpha=True)


def plus_sign(size):
    mid = size // 2
    return lambda x, y: (abs(x - mid) <= 1 and 7 <= y <= size - 6) or (abs(y - mid - 1) <= 1 and 5 <= x <= size - 6)


def sd_card(size):
    """A dark blue card with a cut top-right corner and gold contacts along
    its top: the picture beside the SD card's drive selector."""
    body = (0x24, 0x3A, 0x6E, 0xFF)
    edge = (0x12, 0x1C, 0x38, 0xFF)
    contact = (0xE0, 0xB0, 0x30, 0xFF)
    clear = (0, 0, 0, 0)
    left, right, top, bottom = 4, size - 5, 2, size - 3
    cut = size // 4

    def pixel(x, y):
        if x < left or x > right or y < top or y > bottom:
            return clear
        corner = (x - (right - cut)) - (y - top)
        if corner > 0:
            return clear
        if corner == 0 or x in (left, right) or y in (top, bottom):
            return edge
        if top + 2 <= y <= top + 5 and x < right - cut and (x - left) % 3 != 0:
            return contact
        return body
    return png(size, size, pixel, alpha=True)


def trash_can(size, body, edge):
    """A trash can seen from the front: a lid with a handle over a body that
    narrows to the bottom, with three ribs; outside it transparent."""
    def pixel(x, y):
        clear = (0, 0, 0, 0)
        middle = (size - 1) / 2
        if y < 2 or y >= size - 1:
            return clear
        if y < 4:  # the handle
            return edge + (255,) if abs(x - middle) <= size // 8 else clear
        if y < 7:  # the lid
            return edge + (255,) if 2 <= x < size - 2 else clear
        # The body narrows by one pixel every seven rows.
        inset = 4 + (y - 7) // 7
        if x < inset or x >= size - inset:
            return clear
        border = x in (inset, size - inset - 1) or y == size - 2
        rib = any(abs(x - (middle + offset)) < 0.6 for offset in (-size / 6, 0, size / 6))
        return (edge if border or rib else body) + (255,)
    return png(size, size, pixel, alpha=True)


def tone_wave(size):
    """A rounded dark teal tile with a light sine wave across it: the
    picture beside the user-wave tone file's name."""
    tile = (0x1F, 0x5E, 0x6E, 0xFF)
    wave = (0xE8, 0xF6, 0xF0, 0xFF)
    clear = (0, 0, 0, 0)
    middle = (size - 1) / 2

    def pixel(x, y):
        if min(x, size - 1 - x) + min(y, size - 1 - y) < 2:
            return clear
        if 2 <= x <= size - 3:
            crest = middle - (size / 3) * math.sin((x - 2) / (size - 5) * 2 * math.pi)
            if abs(y - crest) <= 1.0:
                return wave
        return tile
    return png(size, size, pixel, alpha=True)


def play_triangle(size, colour, loop):
    """A triangle pointing right; with `loop` a return arrow under it, for
    playing a wave round its loop."""
    clear = (0, 0, 0, 0)
    left, right = size // 4, size - size // 4
    top, bottom = size // 5, size - size // 5 - (5 if loop else 0)
    middle = (top + bottom) / 2

    def pixel(x, y):
        if left <= x <= right and top <= y <= bottom:
            half = (bottom - top) / 2 * (right - x) / (right - left)
            if abs(y - middle) <= half:
                return colour
        if loop and y in (size - 4, size - 3) and left <= x <= right:
            return colour
        if loop and x in (left, left + 1) and size - 7 <= y <= size - 3:
            return colour
        return clear
    return png(size, size, pixel, alpha=True)


def stop_square(size, colour):
    """A filled square in the middle: stop."""
    clear = (0, 0, 0, 0)
    low, high = size // 4, size - size // 4 - 1
    return png(size, size, lambda x, y: colour if low <= x <= high and low <= y <= high else clear, alpha=True)


# Pictures served as ":/images/<name>.png": (name, drawing function).
IMAGES = [
    ("space24", lambda: transparent(24, 24)),
    ("wv7", lambda: card_audio_file(24)),
    ("package", lambda: package_box(24)),
    ("package_new", lambda: package_box(24, plus_sign(24))),
    ("sd", lambda: sd_card(24)),
    # The trash target, and the same lit while a drag is over it.
    ("trash", lambda: trash_can(32, (176, 180, 186), (84, 88, 96))),
    ("trash2", lambda: trash_can(32, (255, 214, 90), (150, 96, 20))),
    # The user-wave page: its tone picture, looper and split previews.
    ("tonewave", lambda: tone_wave(24)),
    ("looperplay", lambda: play_triangle(24, (0x2E, 0x7D, 0x32, 0xFF), True)),
    ("looperstop", lambda: stop_square(24, (0xB7, 0x3A, 0x2E, 0xFF))),
    ("audio_right", lambda: play_triangle(24, (0x1E, 0x5A, 0x9C, 0xFF), False)),
    ("audiostop", lambda: stop_square(24, (0x50, 0x50, 0x58, 0xFF))),
]


def outputs():
    files = {f"images/{name}.png": draw() for name, draw in IMAGES}
    files[QRC_NAME] = qrc(files.keys())
    return {OUTPUT / name: data for name, data in files.items()}


if __name__ == "__main__":
    main(__doc__, outputs, "tools/gen_dmgui_resources.py")
