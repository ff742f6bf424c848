#!/usr/bin/env python3
"""Generates the resource lists of the publish editors that the wave split tables lack.

Writes resources/ped/lists/<model>/{LayerToneSplits,SplitsReverseList,DrumInsts}.txt
for the models q60 and q70 and resources/ped/pedlists.qrc, which serves them as
":/q60/..." and ":/q70/..." beside the split tables of tools/gen_compat_resources.py.
The layer-tone list and the reverse list are drawn from those split tables, so the
wave description is written once; the drum list has its own description below.
The rows are plain stand-ins; see resources/README.md. Run it after editing; a
test checks that the output is current.
"""
from pathlib import Path

import generated_files
from gen_compat_resources import CRLF, KINDS, ROWS, SPLIT_NUMBERS, render_splits, split_rows

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "resources" / "ped"
LISTS = OUTPUT / "lists"
QRC = OUTPUT / "pedlists.qrc"

# The reverse list walks the split numbers with this step (coprime to both
# models' counts), so its rows are not in split-number order.
REVERSE_STEP = 7
# Drum instruments: (rows, largest number). Number 0, the blank instrument, is
# the first row; the other numbers are those of 1..largest less evenly spread
# gaps (the largest kept), listed in DRUM_GROUPS interleaved groups (every
# DRUM_GROUPS-th number first), the order the selector shows them in.
DRUMS = {"q60": (377, 376), "q70": (756, 824)}
DRUM_GROUPS = 8


def all_split_rows(model):
    """Every row of the model's three oscillator lists, in UI order."""
    rows = []
    for kind, osc_type in KINDS:
        rows += split_rows(model, kind, osc_type)
    return rows


def layer_rows(model):
    """The PCM rows a layer tone can use: those whose wave select (flag B) is 0."""
    return [row for row in split_rows(model, "Pcm", 1) if row[4] == 0]


def reverse_rows(model):
    """(split number, UI number) once per split number: the last UI number that
    carries it, so a shared split does not always point at its first row."""
    shown = {}
    for ui, _, split, _, _ in all_split_rows(model):
        shown[split] = ui
    count = len(shown)
    return [(split, shown[split]) for split in ((i * REVERSE_STEP) % count for i in range(count))]


def drum_rows(model):
    """(instrument number, name) in selector order; number 0 first, blank."""
    rows, largest = DRUMS[model]
    gaps = largest + 1 - rows
    numbers = [n for n in range(1, largest + 1) if (n * gaps) // largest == ((n + 1) * gaps) // largest]
    numbers.sort(key=lambda n: ((n - 1) % DRUM_GROUPS, n))
    return [(0, "")] + [(n, f"Drum Inst {n:03d}") for n in numbers]


def render_drums(rows):
    """Two columns; a blank name ends in a NUL byte, which the reader cuts
    after trimming the line, so the empty field survives."""
    return "".join(f"{number}\t{name if name else chr(0)}{CRLF}" for number, name in rows)


def render_pairs(rows):
    return "".join(f"{a}\t{b}{CRLF}" for a, b in rows)


def render_qrc(paths):
    out = ["<!DOCTYPE RCC>", '<RCC version="1.0">']
    for model in ROWS:
        out.append(f'<qresource prefix="/{model}">')
        for path in paths:
            if path.parent.name == model:
                out.append(f'    <file alias="{path.name}">{path.relative_to(OUTPUT).as_posix()}</file>')
        out.append("</qresource>")
    out.append("</RCC>")
    return "\n".join(out) + "\n"


def check(model):
    rows, _ = DRUMS[model]
    if len(drum_rows(model)) != rows:
        raise ValueError(f"{model}: the drum list has the wrong row count")
    if len(reverse_rows(model)) != SPLIT_NUMBERS[model]:
        raise ValueError(f"{model}: the reverse list misses split numbers")


def outputs():
    files = {}
    for model in ROWS:
        check(model)
        folder = LISTS / model
        files[folder / "LayerToneSplits.txt"] = render_splits(layer_rows(model))
        files[folder / "SplitsReverseList.txt"] = render_pairs(reverse_rows(model))
        files[folder / "DrumInsts.txt"] = render_drums(drum_rows(model))
    files[QRC] = render_qrc(sorted(files))
    return files


if __name__ == "__main__":
    generated_files.main(__doc__, outputs, "tools/gen_ped_lists.py")
