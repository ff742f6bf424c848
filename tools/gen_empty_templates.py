#!/usr/bin/env python3
"""Generates the empty data-file templates of the supported model.

Writes resources/empty/q60/Untitled.<ext> for every category with a template and
the five melody group templates, and resources/empty/emptytemplates.qrc, which
serves the same files under ":/empty/q60/" and ":/empty/q60u/" (both revision
ranges share the layout). The empty user-wave tone file is written to
resources/empty/q70/Untitled.ZWT and served as ":/empty/q70/Untitled.ZWT". Parameter-set bodies hold the attribute defaults of
tools/psdefs/parameters.txt packed by the placement of tools/gen_ps_tables.py
(a tone file's tone set names the file's kind as its timbre type);
the other bodies are zero bytes of the sizes below. Run it after editing either;
a test checks that the committed output is current.
"""
import binascii
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import gen_ps_tables as ps  # noqa: E402
import generated_files  # noqa: E402

ROOT = ps.ROOT
OUTPUT_DIR = ROOT / "resources" / "empty"
MODEL_DIR = OUTPUT_DIR / "q60"
USER_WAVE_DIR = OUTPUT_DIR / "q70"
USER_WAVE_TEMPLATE = "Untitled.ZWT"
QRC = OUTPUT_DIR / "emptytemplates.qrc"
FOLDERS = ("q60", "q60u")
TONE = 3
# Categories whose sets are padded to two bytes; every other one to four.
TWO_BYTE_ALIGNED = {6, 8, 13, 19}
# Format flag of every category on the supported model.
FORMAT_FLAG = 0

# Bodies that are not parameter sets: zero bytes of a fixed size.
PLAIN_BODIES = {
    "StepSeq": 4116,     # a 4144-byte file
    "PhraseDir": 40,     # the bytes an empty phrase area takes
    "ArpeggioDir": 64,
    "StepSeqChain": 64,
}

# (file name, letters, category section, entry sections or None for one body)
SINGLE_BODY = [
    ("Untitled.ZPF", "ZPF", "Patch"),
    ("Untitled.DS7", "DS7", "Dsp"),
    ("Untitled.ZST", "ZST", "Spec"),
    ("Untitled.ZSS", "ZSS", "StepSeq"),
    ("Untitled.ZSC", "ZSC", "StepSeqChain"),
    ("Untitled.ZPH", "ZPH", "PhraseDir"),
    ("Untitled.ZAR", "ZAR", "ArpeggioDir"),
]
TONES = [
    ("Untitled.ZSY", "ZSY", "Synth"),
    ("Untitled.ZLT", "ZLT", "LayerTone"),
    ("Untitled.ZDO", "ZDO", "Drawbar"),
    ("Untitled.ZDR", "ZDR", "Drum"),
]
MELODY_GROUPS = ("Piano", "Strings", "Guitar", "Lead", "Various")
# The timbre type a tone file's tone set names: the kind the file holds, so
# that the tone plays the set beside it.
TIMBRE_TYPES = {"Melody": 0, "Drum": 2, "Drawbar": 3, "LayerTone": 4, "Synth": 5}


def alignment(number):
    return 2 if number in TWO_BYTE_ALIGNED else 4


def default_blob(cat, overrides=None):
    """The whole set's attribute defaults, with `overrides` (name: value),
    packed into the category's blob."""
    defaults = {name: record["def"] for name, record in cat.params.values()}
    defaults.update(overrides or {})
    value = 0
    end = 0
    for key, first, last in ps.place(cat):
        field = defaults[key.split("|")[1]] & ((1 << (last - first + 1)) - 1)
        value |= field << first
        end = max(end, last + 1)
    length = (end + 7) // 8
    blob = value.to_bytes(length, "little")
    padding = -len(blob) % alignment(cat.number)
    return blob + bytes(padding)


def body(categories, name):
    if name in PLAIN_BODIES:
        return bytes(PLAIN_BODIES[name])
    return default_blob(categories[name])


def magic(letters, class_id, data):
    return (b"\0" + letters.encode("ascii") + b"F\0\0\0"
            + struct.pack("<iI", class_id, binascii.crc32(data)))


def single_body_file(letters, number, data):
    return magic(letters, 0, data) + struct.pack("<iii", FORMAT_FLAG, number, len(data)) + data


def entry_table_file(letters, entries):
    data = b"".join(blob for _, blob in entries)
    table = b"".join(struct.pack("<ii", number, len(blob)) for number, blob in entries)
    return magic(letters, 1, data) + struct.pack("<ii", FORMAT_FLAG, len(entries)) + table + data


def tone_file(categories, letters, name):
    tone = default_blob(categories["Tone"], {"TONE_TIMBRE_TYPE": TIMBRE_TYPES[name]})
    return entry_table_file(letters, [(TONE, tone), (categories[name].number, body(categories, name))])


def template_files(categories):
    files = {}
    for file_name, letters, name in SINGLE_BODY:
        files[file_name] = single_body_file(letters, categories[name].number, body(categories, name))
    for file_name, letters, name in TONES:
        files[file_name] = tone_file(categories, letters, name)
    for group in MELODY_GROUPS:
        files[f"Untitled_{group}.ZTN"] = tone_file(categories, "ZTN", "Melody")
    return files


# The user-wave tone: wave data, ten wave parameters, ten instruments, the
# sampling set and the tone set, in the container's entry order.
USER_WAVE_PARTS = 10
USER_WAVE_DATA_BYTES = 524284
# Values of the empty user-wave tone that differ from the attribute defaults.
USER_WAVE_OVERRIDES = {"WaveParam": {"WAVEPARAM_NORMALIZATION_VALUE": 64}}


def user_wave_template(categories):
    """A mono tone without existing splits and a silent wave."""
    def entry(name):
        cat = categories[name]
        return (cat.number, default_blob(cat, USER_WAVE_OVERRIDES.get(name, {})))

    entries = [(categories["WaveData"].number, bytes(USER_WAVE_DATA_BYTES))]
    entries += [entry("WaveParam")] * USER_WAVE_PARTS
    entries += [entry("Inst")] * USER_WAVE_PARTS
    entries += [entry("Sampling"), entry("Tone")]
    return entry_table_file("ZWT", entries)


def render_qrc(names):
    out = ["<!DOCTYPE RCC>", '<RCC version="1.0">']
    for folder in FOLDERS:
        out.append(f'<qresource prefix="/empty/{folder}">')
        out += [f'    <file alias="{name}">q60/{name}</file>' for name in names]
        out.append("</qresource>")
    out.append('<qresource prefix="/empty/q70">')
    out.append(f'    <file alias="{USER_WAVE_TEMPLATE}">q70/{USER_WAVE_TEMPLATE}</file>')
    out.append("</qresource>")
    out.append("</RCC>")
    return ("\n".join(out) + "\n").encode("ascii")


def outputs():
    categories = ps.Parser(ps.DESCRIPTION.read_text()).parse()
    ps.check(categories)
    by_name = {cat.name: cat for cat in categories}
    templates = template_files(by_name)
    files = {MODEL_DIR / name: data for name, data in templates.items()}
    files[USER_WAVE_DIR / USER_WAVE_TEMPLATE] = user_wave_template(by_name)
    files[QRC] = render_qrc(sorted(templates))
    return files


def checked_outputs():
    try:
        return outputs()
    except ps.DescriptionError as error:
        sys.exit(f"{ps.DESCRIPTION}: {error}")


if __name__ == "__main__":
    generated_files.main(__doc__, checked_outputs, "tools/gen_empty_templates.py")
