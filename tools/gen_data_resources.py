#!/usr/bin/env python3
"""Generates the resources of the data library (resources/data/).

Everything is built from the compact tables below: plain stand-in images for the
data categories and the instrument models, each model's tone numbering table and
preset name lists, the display frames that backups show, and the resource list
(.qrc) that compiles them into the program. With --check the committed files are compared
with a fresh generation instead of being written.
"""
import argparse
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "resources" / "data"
QRC_NAME = "dataresources.qrc"

# Category icon stems and their fill colours (R, G, B). Stems that end in "_"
# are drawn once per model code listed in MODEL_ICON_CODES.
CATEGORY_ICONS = [
    ("all_", (0x60, 0x60, 0x60)),
    ("setting", (0x80, 0x80, 0x40)),
    ("arpeggiator", (0x40, 0x80, 0xC0)),
    ("phrase", (0x40, 0xA0, 0x80)),
    ("chain", (0x90, 0x60, 0xB0)),
    ("stepseq", (0xB0, 0x60, 0x90)),
    ("dsp", (0xC0, 0x80, 0x30)),
    ("performance_", (0xD0, 0x40, 0x40)),
    ("drawbar", (0x80, 0x50, 0x30)),
    ("drum", (0x50, 0x50, 0xA0)),
    ("tone", (0x30, 0x90, 0x30)),
    ("userwave", (0x30, 0xA0, 0xA0)),
    ("layertone", (0x70, 0x70, 0xD0)),
    ("synth", (0xD0, 0x90, 0x20)),
]
ICON_SIZES = (16, 24)
MODEL_ICON_CODES = ("q60",)

# File-type icons for the PC lists of audio and MIDI files, shown where the
# desktop offers no icon of its own (no icon theme): stem and fill colour.
FILE_TYPE_ICONS = [
    ("wavefile", (0x20, 0x70, 0xB0)),
    ("midifile", (0xA0, 0x40, 0x70)),
]

# Model pictures: (code, accent colour).
MODELS = [("q60", (0xFF, 0xB5, 0x00)), ("q70", (0xDD, 0x10, 0x12))]
WINDOW_ICON_SIZE = 32
KEYBOARD_SIZE = (320, 80)
LARGE_KEYBOARD_SIZE = (640, 160)


def png(width, height, pixel, alpha=False):
    """A truecolour PNG; pixel(x, y) gives (R, G, B), or (R, G, B, A) with alpha."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def darker(colour):
    return tuple(c // 2 for c in colour)


def transparent(width, height):
    """A fully transparent image: a placeholder that keeps rows aligned."""
    return png(width, height, lambda x, y: (0, 0, 0, 0), alpha=True)


def framed_square(size, colour):
    edge = darker(colour)
    return png(size, size, lambda x, y: edge if x in (0, size - 1) or y in (0, size - 1) else colour)


def keyboard(size, accent):
    """A body in the accent colour above a row of white keys with black keys."""
    width, height = size
    body = height // 4
    white = width // 40
    black = (0x10, 0x10, 0x10)

    def pixel(x, y):
        if y < body:
            return accent
        if x % white == 0 or y == height - 1:
            return black
        key, offset = divmod(x, white)
        if y < body + (height - body) * 3 // 5 and key % 7 not in (2, 6) and offset > white * 2 // 3:
            return black
        return (0xF8, 0xF8, 0xF8)

    return png(width, height, pixel)


def image_files():
    files = {}
    for stem, colour in FILE_TYPE_ICONS:
        for size in ICON_SIZES:
            files[f"images/{stem}{size}.png"] = framed_square(size, colour)
    for stem, colour in CATEGORY_ICONS:
        codes = MODEL_ICON_CODES if stem.endswith("_") else ("",)
        for size in ICON_SIZES:
            for code in codes:
                name = f"{stem[:-1]}{size}_{code}" if code else f"{stem}{size}"
                files[f"images/{name}.png"] = framed_square(size, colour)
    for code, accent in MODELS:
        files[f"images/windowicon_{code}.png"] = framed_square(WINDOW_ICON_SIZE, accent)
        files[f"images/keyboard_{code}.png"] = keyboard(KEYBOARD_SIZE, accent)
        files[f"images/kbdbig_{code}.png"] = keyboard(LARGE_KEYBOARD_SIZE, accent)
    return files


# Tone numbering per model: kind name and its tone-number ranges (inclusive), in
# list order: presets first, then the user areas.
TONE_AREAS = {
    "q60": [
        ("SYNTH", [(0, 99), (629, 728)]),
        ("LAYERTONE", [(100, 149), (729, 778)]),
        ("DRAWBAR", [(150, 199), (779, 828)]),
        ("MELODY", [(200, 539), (560, 619), (829, 908), (919, 938)]),
        ("DRUM", [(540, 559), (909, 918)]),
    ],
    "q70": [
        ("SYNTH", [(0, 99), (429, 528)]),
        ("MELODY", [(100, 399), (529, 628)]),
        ("DRUM", [(400, 419), (639, 648)]),
        ("SAMPLING", [(629, 638), (427, 427)]),
    ],
}

# Preset name lists: file name, placeholder stem, entries on q60 and on q70.
PRESET_LISTS = [
    ("PresetPatchNameList.txt", "Perform", 100, 100),
    ("PresetSynthNameList.txt", "Synth", 100, 100),
    ("PresetDspNameList.txt", "DSP", 100, 100),
    ("PresetStepSeqNameList.txt", "StepSeq", 100, 100),
    ("PresetPhraseNameList.txt", "Phrase", 100, 100),
    ("PresetArpeggioNameList.txt", "Arpeggio", 100, 100),
    ("PresetLayerNameList.txt", "Layer", 50, 0),
    ("PresetDrawbarNameList.txt", "Drawbar", 50, 0),
    ("PresetMelodyNameList.txt", "Melody", 400, 300),
    ("PresetDrumNameList.txt", "Drum", 20, 20),
]
PRESET_NAME_MAX = 12

# Display frames: every frame is one bitmap of this many bytes.
LCD_FRAME_BYTES = 280
LCD_LAST_FRAME = 70
LCD_SINGLE_FRAMES = [("loading", 0x11), ("saving", 0x22), ("deleting", 0x44)]


def crlf_lines(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def tone_area_files():
    files = {}
    for code, kinds in TONE_AREAS.items():
        lines = []
        for kind, ranges in kinds:
            numbers = [n for first, last in ranges for n in range(first, last + 1)]
            lines.append(f"{kind}\t{len(numbers)}\t{','.join(map(str, numbers))}")
        files[f"{code}/ToneArea.txt"] = crlf_lines(lines)
    return files


def preset_list_files():
    files = {}
    for name, stem, q60_count, q70_count in PRESET_LISTS:
        for code, count in (("q60", q60_count), ("q70", q70_count)):
            names = [f"{stem} {n:03d}" for n in range(1, count + 1)]
            assert all(len(entry) <= PRESET_NAME_MAX for entry in names), name
            files[f"{code}/{name}"] = crlf_lines(names)
    return files


def lcd_files():
    """Progress bars: frame f of a backup fills f / 70 of the bitmap."""
    files = {}
    per_step = LCD_FRAME_BYTES // LCD_LAST_FRAME
    for kind, fill in (("load", 0xFF), ("save", 0xF0)):
        for frame in range(LCD_LAST_FRAME + 1):
            filled = frame * per_step
            files[f"lcd/all_{kind}_{frame}.lcd"] = bytes([fill] * filled + [0] * (LCD_FRAME_BYTES - filled))
    for name, pattern in LCD_SINGLE_FRAMES:
        files[f"lcd/{name}.lcd"] = bytes([pattern] * LCD_FRAME_BYTES)
    return files


def qrc(paths):
    lines = ["<!DOCTYPE RCC>", '<RCC version="1.0">', '<qresource prefix="/">']
    lines += [f"    <file>{path}</file>" for path in sorted(paths)]
    lines += ["</qresource>", "</RCC>", ""]
    return "\n".join(lines).encode()


def all_files():
    files = {}
    files.update(image_files())
    files.update(tone_area_files())
    files.update(preset_list_files())
    files.update(lcd_files())
    files[QRC_NAME] = qrc(files.keys())
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check", action="store_true",
                        help="exit 1 when the committed output differs from a fresh one")
    args = parser.parse_args()
    files = all_files()
    if args.check:
        stale = [name for name, data in files.items()
                 if not (OUTPUT / name).exists() or (OUTPUT / name).read_bytes() != data]
        if stale:
            sys.exit(f"{OUTPUT} is out of date ({stale[0]} and {len(stale) - 1} more): "
                     "run tools/gen_data_resources.py")
        return
    for name, data in files.items():
        path = OUTPUT / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)


if __name__ == "__main__":
    main()
