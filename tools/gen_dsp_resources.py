#!/usr/bin/env python3
"""Generates the program's DSP algorithm set from tools/dspdefs/algorithms.txt.

Writes resources/dsp/: the algorithm list dsp.lst, one parameter file (.pls)
per algorithm and dsp.qrc, which compiles them into the folder ":/dsp/".
With --check it writes nothing: it fails when the committed files differ from
a fresh generation or break the rules the loader and the editors rely on.
"""
import argparse
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DESCRIPTION = ROOT / "tools" / "dspdefs" / "algorithms.txt"
OUTPUT = ROOT / "resources" / "dsp"
LIST_NAME = "dsp.lst"
QRC_NAME = "dsp.qrc"

RULER = "#    0123456789ABCDEF0123456789ABCDEF 0123456789ABCDEF"
DASHES = "#    " + "-" * 32 + " " + "-" * 16
PLS_HEADER = [
    "#pnum(S/L+2) name(16) min(0x2) max(0x2) offset(0x2) default(0x2)",
    "#nn 0123456789ABCDEF mm xx oo dd pp rr",
]
PLS_LONG_HEADER = "#nn 0123456789ABCDEF mmmm xxxx oooo dddd"
SHORT_SLOTS = 32
LONG_SLOTS = 16
MAX_NAMED = 8

# Entry counts of the selector types by type id; the dial types have none.
ENUM_COUNTS = {0x02: 2, 0x03: 2, 0x10: 4, 0x11: 3, 0x12: 2, 0x13: 3, 0x14: 2,
               0x15: 3, 0x16: 4, 0x17: 6, 0x18: 8, 0x19: 2, 0x1A: 6, 0x1B: 6,
               0x1D: 6, 0x1E: 11}
DIAL_TYPES = {0x00, 0x04, 0x1C, 0x1F}
PAN_MANUAL_TYPE = 0x04
PAN_MANUAL_OFFSET = 0x40
TEMPO_SYNC = "Tempo Sync"
TEMPO_SYNC_RR = 0xFF
MAX_RR = 0x0E
# The type ids the program's set uses: all registered ones except 14.
USED_TYPES = (DIAL_TYPES | set(ENUM_COUNTS)) - {0x14}

HEX2 = re.compile(r"^[0-9A-Fa-f]{2}$")
SECTION = re.compile(r"^\[(.*)\]$")


class RuleError(Exception):
    pass


def parse_fields(text, where):
    fields = text.split()
    if len(fields) not in (5, 6) or not all(HEX2.match(f) for f in fields):
        raise RuleError(f"{where}: expected 5 or 6 two-digit hexadecimal fields")
    return fields


def parse_description(text):
    catalog = {}
    algorithms = []
    section = None
    group = 0
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.strip()
        where = f"line {number}"
        if not line or line.startswith("#"):
            continue
        if line == "---":
            group += 1
            continue
        match = SECTION.match(line)
        if match:
            if match.group(1) == "catalog":
                section = "catalog"
                continue
            parts = [p.strip() for p in match.group(1).split("|")]
            if len(parts) != 4:
                raise RuleError(f"{where}: expected [id | name | short name | file]")
            section = {"id": parts[0], "name": parts[1], "short": parts[2],
                       "file": parts[3], "group": group, "params": []}
            algorithms.append(section)
            continue
        if section is None:
            raise RuleError(f"{where}: line outside a section")
        name, sep, fields = (p.strip() for p in line.partition("|"))
        if section == "catalog":
            if not sep:
                raise RuleError(f"{where}: catalog entry without fields")
            catalog[name] = parse_fields(fields, where)
        elif sep:
            section["params"].append((name, parse_fields(fields, where)))
        elif name in catalog:
            section["params"].append((name, catalog[name]))
        else:
            raise RuleError(f"{where}: '{name}' is not in the catalog")
    return algorithms


def list_line(algorithm):
    return f"{algorithm['id']} {algorithm['name']:<32} {algorithm['short']:<16} {algorithm['file']}"


def render_list(algorithms):
    lines = [RULER, DASHES]
    for index, algorithm in enumerate(algorithms):
        if index > 0 and algorithm["group"] != algorithms[index - 1]["group"]:
            lines.append(DASHES)
        lines.append(list_line(algorithm))
    return "\n".join(lines) + "\n"


def render_parameters(params):
    lines = list(PLS_HEADER)
    for index in range(SHORT_SLOTS):
        if index < len(params):
            name, fields = params[index]
            if len(fields) == 5:
                fields = fields + [f"{index:02x}"]
            lines.append(f"S{index:02X} {name:<16} {' '.join(fields)}")
        else:
            lines.append(f"S{index:02X} ")
    lines.append(PLS_LONG_HEADER)
    lines.extend(f"L{index:02X} " for index in range(LONG_SLOTS))
    return "\n".join(lines) + "\n"


def render_qrc(algorithms):
    files = [LIST_NAME] + [a["file"] + ".pls" for a in algorithms]
    entries = "\n".join(f"        <file>{name}</file>" for name in files)
    return ("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/dsp\">\n"
            f"{entries}\n    </qresource>\n</RCC>\n")


def render(algorithms):
    outputs = {LIST_NAME: render_list(algorithms), QRC_NAME: render_qrc(algorithms)}
    for algorithm in algorithms:
        outputs[algorithm["file"] + ".pls"] = render_parameters(algorithm["params"])
    return outputs


# --- Rules of the committed set, read back from the files themselves --------

def require(condition, message):
    if not condition:
        raise RuleError(message)


def check_list(text):
    require("\r" not in text and text.endswith("\n"), f"{LIST_NAME}: LF line ends")
    lines = text.splitlines()
    require(len(lines) == 63, f"{LIST_NAME}: {len(lines)} lines, expected 63")
    require(lines[0] == RULER and lines[1] == DASHES, f"{LIST_NAME}: ruler and dashes first")
    rows = [line for line in lines if not line.startswith("#")]
    require(len(rows) == 53, f"{LIST_NAME}: {len(rows)} algorithms, expected 53")
    require(all(l in (RULER, DASHES) for l in lines if l.startswith("#")),
            f"{LIST_NAME}: unexpected comment line")
    files = []
    for row in rows:
        require(re.match(r"^[0-9A-F]{4} ", row) and row[37] == " " and row[54] == " ",
                f"{LIST_NAME}: columns of '{row}'")
        files.append(row[55:].strip())
    require(len(set(files)) == len(files), f"{LIST_NAME}: a file named twice")
    require(all(re.match(r"^[A-Za-z_()]+$", f) for f in files), f"{LIST_NAME}: file names")
    return files


def check_parameters(file_name, text):
    where = file_name
    require("\r" not in text and text.endswith("\n"), f"{where}: LF line ends")
    lines = text.split("\n")[:-1]
    require(len(lines) == 2 + SHORT_SLOTS + 1 + LONG_SLOTS, f"{where}: frame length")
    require(lines[:2] == PLS_HEADER and lines[2 + SHORT_SLOTS] == PLS_LONG_HEADER,
            f"{where}: header lines")
    require(lines[3 + SHORT_SLOTS:] == [f"L{i:02X} " for i in range(LONG_SLOTS)],
            f"{where}: L lines")
    named = []
    for index, line in enumerate(lines[2:2 + SHORT_SLOTS]):
        prefix = f"S{index:02X} "
        require(line.startswith(prefix), f"{where}: S line {index}")
        if line == prefix:
            continue
        require(len(named) == index, f"{where}: named lines not contiguous from S00")
        name = line[4:20].strip()
        fields = line[21:].split(" ")
        require(len(line) == 38 and name and len(fields) == 6
                and all(HEX2.match(f) for f in fields), f"{where}: columns of '{line}'")
        named.append((name, fields))
    require(len(named) <= MAX_NAMED, f"{where}: more than {MAX_NAMED} named lines")
    rrs = []
    for name, fields in named:
        low, high, offset, default, type_id, rr = (int(f, 16) for f in fields)
        what = f"{where}: '{name}'"
        require(type_id in USED_TYPES, f"{what}: type {type_id:02x}")
        require(low <= default <= high, f"{what}: default outside its range")
        if type_id in ENUM_COUNTS:
            require(high - low + 1 == ENUM_COUNTS[type_id], f"{what}: span differs from the type's count")
        else:
            require(0 <= low and high <= 0x7F, f"{what}: dial range")
        is_pan_manual = type_id == PAN_MANUAL_TYPE
        require(is_pan_manual == (offset != 0), f"{what}: only pan manuals have an offset")
        if is_pan_manual:
            require(offset == PAN_MANUAL_OFFSET and default == PAN_MANUAL_OFFSET, f"{what}: pan manual")
        require((name == TEMPO_SYNC) == (rr == TEMPO_SYNC_RR), f"{what}: rr ff only on {TEMPO_SYNC}")
        require(rr == TEMPO_SYNC_RR or rr <= MAX_RR, f"{what}: rr above {MAX_RR:02x}")
        rrs.append(rr)
    require(len(set(rrs)) == len(rrs), f"{where}: rr values repeat")
    return named


def check_set(outputs):
    files = check_list(outputs[LIST_NAME])
    named = {f: check_parameters(f + ".pls", outputs[f + ".pls"]) for f in files}
    used = {int(fields[4], 16) for params in named.values() for _, fields in params}
    require(used == USED_TYPES, "the set does not use exactly the expected type ids")
    require(not named["Through"] and len(named["Rotary"]) == MAX_NAMED, "Through and Rotary")
    defaults = {f: {n: fs[3] for n, fs in named[f]} for f in ("Compressor", "Distortion")}
    require(defaults["Compressor"]["Release"] == "2A" and defaults["Distortion"]["Level"] == "2a",
            "Compressor's release default is written 2A and Distortion's level default 2a")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check", action="store_true",
                        help="exit 1 when the committed set is out of date or breaks its rules")
    args = parser.parse_args()
    try:
        outputs = render(parse_description(DESCRIPTION.read_text()))
        check_set(outputs)
    except RuleError as error:
        sys.exit(f"{DESCRIPTION}: {error}")
    if args.check:
        # Bytes as they are, so a line end or encoding change counts as a difference.
        committed = ({p.name: p.read_bytes().decode("latin-1") for p in OUTPUT.iterdir()}
                     if OUTPUT.is_dir() else {})
        if committed != outputs:
            sys.exit(f"{OUTPUT} is out of date: run tools/gen_dsp_resources.py")
        return
    OUTPUT.mkdir(parents=True, exist_ok=True)
    for stale in OUTPUT.iterdir():
        if stale.name not in outputs:
            stale.unlink()
    for name, text in outputs.items():
        (OUTPUT / name).write_bytes(text.encode("latin-1"))


if __name__ == "__main__":
    main()
