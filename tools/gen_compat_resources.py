#!/usr/bin/env python3
"""Generates the wave split tables and the model-compatibility maps.

Writes resources/compat/<model>/{Synth,Pcm,Noise}OscSplits.txt for the models q60
and q70, resources/compat/compatibility/<Kind>OscSplits<from>to<to>.csv for both
directions, and resources/compat/compat.qrc, which serves them as ":/q60/...",
":/q70/..." and ":/compatibility/...". The rows are plain stand-ins that keep the
line counts, UI-number ranges and "#N/A" counts of the real tables; see
resources/README.md. Run it after editing; a test checks that the output is current.
"""
from pathlib import Path

import generated_files

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "resources" / "compat"
QRC = OUTPUT / "compat.qrc"
CRLF = "\r\n"

# (kind, oscillator type) in the order of the UI numbering: synth, noise, PCM.
KINDS = (("Synth", 0), ("Noise", 2), ("Pcm", 1))
# Rows per kind and model.
ROWS = {
    "q60": {"Synth": 311, "Noise": 14, "Pcm": 2158},
    "q70": {"Synth": 766, "Noise": 14, "Pcm": 2046},
}
# Distinct split numbers of each model and how many of them each kind uses; the
# kinds take consecutive ranges from 0 in UI order. Within a kind, runs of two
# or three consecutive UI numbers share one split number.
SPLIT_NUMBERS = {"q60": 1395, "q70": 1451}
KIND_SPLITS = {
    "q60": {"Synth": 174, "Noise": 14, "Pcm": 1207},
    "q70": {"Synth": 391, "Noise": 14, "Pcm": 1046},
}
# The kind's word in the wave names and the digits of its numbers.
NAME_WORDS = {"Synth": ("Synth", 3), "Noise": ("Noise", 2), "Pcm": ("PCM", 4)}
# PCM rows with wave select 0 (the waves a layer tone can use); the rest have 1.
PCM_LAYER_ROWS = {"q60": 789, "q70": 607}
# (kind, source model, target model) -> (source rows listed, "#N/A" targets)
MAPS = {
    ("Synth", "q60", "q70"): (311, 0),
    ("Synth", "q70", "q60"): (766, 455),
    ("Pcm", "q60", "q70"): (2158, 462),
    ("Pcm", "q70", "q60"): (1991, 333),
    ("Noise", "q60", "q70"): (14, 0),
    ("Noise", "q70", "q60"): (14, 0),
}


def first_numbers(counts, start):
    """The first number of each kind when the kinds take consecutive ranges
    from `start` in UI order, each `counts[kind]` long."""
    firsts = {}
    next_number = start
    for kind, _ in KINDS:
        firsts[kind] = next_number
        next_number += counts[kind]
    return firsts


def first_ui_numbers(model):
    """The first UI number of each kind: one sequence, synth, noise, then PCM."""
    return first_numbers(ROWS[model], 1)


def first_split_numbers(model):
    """The first split number of each kind: consecutive ranges from 0."""
    return first_numbers(KIND_SPLITS[model], 0)


def run_lengths(rows, splits):
    """How many consecutive rows share each of `splits` split numbers: a quarter
    of the surplus rows go to runs of three, the rest to runs of two, both
    spread evenly; the other split numbers have one row."""
    surplus = rows - splits
    triples = surplus // 4
    pairs = surplus - 2 * triples
    three = spread(triples, splits)
    rest = [i for i in range(splits) if i not in three]
    two = {rest[i] for i in spread(pairs, len(rest))}
    return [3 if i in three else 2 if i in two else 1 for i in range(splits)]


def split_rows(model, kind, osc_type):
    """(UI number, name, split number, oscillator type, wave select) per row."""
    first = first_ui_numbers(model)[kind]
    first_split = first_split_numbers(model)[kind]
    word, digits = NAME_WORDS[kind]
    splits = []
    for offset, length in enumerate(run_lengths(ROWS[model][kind], KIND_SPLITS[model][kind])):
        splits += [first_split + offset] * length
    rows = []
    for position, split in enumerate(splits):
        wave_select = 0 if kind != "Pcm" or position < PCM_LAYER_ROWS[model] else 1
        rows.append((first + position, f"{word} Wave {position + 1:0{digits}d}", split, osc_type, wave_select))
    return rows


def spread(count, total):
    """Positions 0..total-1 of which exactly `count` are marked, evenly spread."""
    return {i for i in range(total) if (i + 1) * count // total != i * count // total}


def map_rows(kind, source, target):
    """(source UI number, target UI number or None) per row: the wave at the same
    relative position of the target's list; the spread rows have no counterpart."""
    listed, missing = MAPS[(kind, source, target)]
    source_first = first_ui_numbers(source)[kind]
    target_first = first_ui_numbers(target)[kind]
    target_rows = ROWS[target][kind]
    unmapped = spread(missing, listed)
    rows = []
    for position in range(listed):
        mapped = None
        if position not in unmapped:
            mapped = target_first + position * target_rows // listed
        rows.append((source_first + position, mapped))
    return rows


def render_splits(rows):
    return "".join("\t".join(str(field) for field in row) + CRLF for row in rows)


def render_map(rows):
    return "".join(f"{src},{'#N/A' if dst is None else dst}{CRLF}" for src, dst in rows)


def render_qrc(paths):
    out = ["<!DOCTYPE RCC>", '<RCC version="1.0">']
    for prefix in ("q60", "q70", "compatibility"):
        out.append(f'<qresource prefix="/{prefix}">')
        for path in paths:
            if path.parent.name == prefix:
                relative = path.relative_to(OUTPUT).as_posix()
                out.append(f'    <file alias="{path.name}">{relative}</file>')
        out.append("</qresource>")
    out.append("</RCC>")
    return "\n".join(out) + "\n"


def check(files):
    for model, kinds in KIND_SPLITS.items():
        if sum(kinds.values()) != SPLIT_NUMBERS[model]:
            raise ValueError(f"{model}: the kinds' split numbers do not add up")
        for kind, osc_type in KINDS:
            if len(split_rows(model, kind, osc_type)) != ROWS[model][kind]:
                raise ValueError(f"{model} {kind}: wrong row count")
    for (kind, source, target), (listed, missing) in MAPS.items():
        rows = map_rows(kind, source, target)
        if len(rows) != listed or sum(dst is None for _, dst in rows) != missing:
            raise ValueError(f"{kind} {source}->{target}: wrong counts")
        last = first_ui_numbers(target)[kind] + ROWS[target][kind]
        if any(dst is not None and not first_ui_numbers(target)[kind] <= dst < last for _, dst in rows):
            raise ValueError(f"{kind} {source}->{target}: a target outside its table")
    return files


def outputs():
    files = {}
    for model in ROWS:
        for kind, osc_type in KINDS:
            files[OUTPUT / model / f"{kind}OscSplits.txt"] = render_splits(split_rows(model, kind, osc_type))
    for kind, source, target in MAPS:
        path = OUTPUT / "compatibility" / f"{kind}OscSplits{source}to{target}.csv"
        files[path] = render_map(map_rows(kind, source, target))
    files[QRC] = render_qrc(sorted(files))
    return check(files)


if __name__ == "__main__":
    generated_files.main(__doc__, outputs, "tools/gen_compat_resources.py")
