#!/usr/bin/env python3
"""Generates the parameter-set definition tables from tools/psdefs/parameters.txt.

Writes resources/ps/pstables.inc (one constant attribute table and one name
table per category, and the list of all category tables), the whole-set C
templates resources/tmpl/ps_<name>.c.tmpl with their resource file
resources/pstemplates.qrc, the parameter-list CSV templates
resources/tmpl/ParameterList_<name>.csv.tmpl with resources/psparameterlists.qrc,
and the bit-placement tables of the categories with a
blob form, resources/bitplace/<name>.csv with resources/psbitplace.qrc. Run it
after editing the description; a test checks that the committed output is current.
"""
import argparse
import re
import sys
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DESCRIPTION = ROOT / "tools" / "psdefs" / "parameters.txt"
OUTPUT = ROOT / "resources" / "ps" / "pstables.inc"
TEMPLATE_DIR = ROOT / "resources" / "tmpl"
TEMPLATE_QRC = ROOT / "resources" / "pstemplates.qrc"
INDENT = "    "
CSV_QRC = ROOT / "resources" / "psparameterlists.qrc"
# Multi-element character parameters listed as one text cell in the CSV templates.
CSV_TEXT_NAMES = {"TONE_NAME", "TONE_DSP_NAME", "DSP_DSP_NAME", "MUSICPRESET_NAME", "RHYTHM_NAME",
                  "PATCH_ETC_NAME"}
CSV_PATH_TAGS = 9168
BITPLACE_DIR = ROOT / "resources" / "bitplace"
BITPLACE_QRC = ROOT / "resources" / "psbitplace.qrc"
FIELD_WIDTHS = {1, 2, 3, 4, 5, 7, 8, 10, 14, 16, 32}

MAX_BLOCK_DEPTH = 3
SECTION = re.compile(r"^\[(\w+) (\d+) (\d+)\]$")
MACRO_SECTION = re.compile(r"^\[=(\w+)\]$")
GROUP = re.compile(r"^([a-z][a-z0-9_]*)(?:\[(\d+)\])? \{$")
NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")
FIELDS = {"bits", "n", "min", "max", "def", "off", "slot"}
# The only records whose maximum does not fit their bit width.
WIDER_MAX = {"SYSTEM_MAX_PS_NUMBER", "PATCH_ETC_KNOB_PARAM"}
TOTAL_RECORDS = 773
TOTAL_NAMED = 667


class DescriptionError(Exception):
    pass


def parse_record(fields, where):
    values = {}
    for field in fields:
        key, sep, value = field.partition("=")
        if not sep or key not in FIELDS or key in values:
            raise DescriptionError(f"{where}: bad field '{field}'")
        values[key] = int(value)
    bits = values.get("bits")
    if bits is None or not 1 <= bits <= 32:
        raise DescriptionError(f"{where}: a parameter needs a bit width of 1 to 32")
    minimum = values.get("min", 0)
    return {
        "n": values.get("n", 1),
        "bits": bits,
        "min": minimum,
        "max": values.get("max", (1 << bits) - 1),
        "def": values.get("def", minimum),
        "off": values.get("off", 0),
        "slot": values.get("slot"),
        "blk": [],
    }


class Category:
    def __init__(self, name, number, size):
        self.name = name
        self.number = number
        self.size = size
        self.params = {}  # id -> (name, record)
        self.items = []  # the nesting: ("param", id) | ("group", name, count, items) | ("gap", bits)
        self.keys = None
        self.bits = None
        self.blob_end = None
        self.narrow = False

    @property
    def prefix(self):
        return self.name.upper()


class Parser:
    def __init__(self, text):
        self.macros = {}
        self.categories = []
        self.sections = []  # (header, [(line number, text)])
        current = None
        for number, raw in enumerate(text.splitlines(), 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if line.startswith("["):
                current = (line, [])
                self.sections.append(current)
            elif current is None:
                raise DescriptionError(f"line {number}: text outside a section")
            else:
                current[1].append((number, line))

    def parse(self):
        for header, lines in self.sections:
            macro = MACRO_SECTION.match(header)
            if macro:
                self.macros[macro.group(1)] = lines
        for header, lines in self.sections:
            if MACRO_SECTION.match(header):
                continue
            section = SECTION.match(header)
            if not section:
                raise DescriptionError(f"bad section header {header}")
            cat = Category(section.group(1), int(section.group(2)), int(section.group(3)))
            self.parse_body(cat, lines)
            self.categories.append(cat)
        return self.categories

    def expand(self, cat, lines):
        """Replaces macro uses by the macro's lines, ids shifted and names prefixed."""
        out = []
        for number, line in lines:
            if not line.startswith("="):
                out.append((number, line))
                continue
            parts = line[1:].split()
            if len(parts) != 2 or parts[0] not in self.macros:
                raise DescriptionError(f"line {number}: bad macro use '{line}'")
            base = int(parts[1])
            for mnumber, mline in self.macros[parts[0]]:
                fields = mline.split()
                if fields[0].isdigit():
                    fields[0] = str(base + int(fields[0]))
                    fields[1] = f"{cat.prefix}_{fields[1]}"
                    mline = " ".join(fields)
                out.append((mnumber, mline))
        return out

    def parse_body(self, cat, lines):
        stack = [("", None, cat.items)]  # (group name, count, items)
        for number, line in self.expand(cat, lines):
            where = f"line {number}"
            parts = line.split()
            group = GROUP.match(line)
            if parts[0] == "@keys":
                cat.keys = int(parts[1])
            elif parts[0] == "@bits":
                cat.bits = Counter({int(w): int(c) for w, c in (p.split("x") for p in parts[1:])})
            elif parts[0] == "@blob":
                cat.blob_end = int(parts[1])
            elif parts[0] == "@narrow":
                cat.narrow = True
            elif parts[0] == "gap":
                stack[-1][2].append(("gap", int(parts[1])))
            elif group:
                items = []
                count = int(group.group(2)) if group.group(2) else None
                stack[-1][2].append(("group", group.group(1), count, items))
                stack.append((group.group(1), count, items))
            elif line == "}":
                if len(stack) == 1:
                    raise DescriptionError(f"{where}: unbalanced '}}'")
                stack.pop()
            else:
                self.parse_param(cat, parts, stack, where)
        if len(stack) != 1:
            raise DescriptionError(f"{cat.name}: unclosed group")

    @staticmethod
    def parse_param(cat, parts, stack, where):
        pid, pname = int(parts[0]), parts[1]
        if not 0 <= pid < cat.size or pid in cat.params:
            raise DescriptionError(f"{where}: id {pid} out of range or repeated")
        path = "_".join([cat.prefix] + [g[0].upper() for g in stack[1:]]) + "_"
        if not NAME.match(pname) or not pname.startswith(path) or len(pname) == len(path):
            raise DescriptionError(f"{where}: name {pname} does not follow its groups ({path}...)")
        record = parse_record(parts[2:], where)
        record["blk"] = [g[1] for g in stack[1:] if g[1] is not None]
        record["field"] = pname[len(path):].lower()
        if len(record["blk"]) > MAX_BLOCK_DEPTH:
            raise DescriptionError(f"{where}: more than {MAX_BLOCK_DEPTH} block levels")
        cat.params[pid] = (pname, record)
        stack[-1][2].append(("param", pid))


def check_record(name, r):
    if not r["min"] <= r["def"] <= r["max"]:
        return "default outside its range"
    if r["off"] and not r["min"] <= r["off"] <= r["max"]:
        return "display offset outside the range"
    if r["max"] >= (1 << r["bits"]) and name not in WIDER_MAX:
        return "maximum does not fit the bit width"
    if r["n"] < 1:
        return "no elements"
    return None


def key_count(cat):
    total = 0
    for _, r in cat.params.values():
        blocks = 1
        for size in r["blk"]:
            blocks *= size
        total += r["n"] * blocks
    return total


def check(categories):
    records = sum(cat.size for cat in categories)
    named = sum(len(cat.params) for cat in categories)
    if (records, named) != (TOTAL_RECORDS, TOTAL_NAMED):
        raise DescriptionError(f"{records} records, {named} named")
    for cat in categories:
        for pid, (name, r) in sorted(cat.params.items()):
            problem = check_record(name, r)
            if problem:
                raise DescriptionError(f"{cat.name} {pid} {name}: {problem}")
        if cat.keys is not None and key_count(cat) != cat.keys:
            raise DescriptionError(f"{cat.name}: {key_count(cat)} values, not {cat.keys}")
        widths = Counter(r["bits"] for _, r in cat.params.values())
        if cat.bits is not None and widths != cat.bits:
            raise DescriptionError(f"{cat.name}: bit widths {dict(widths)}, not {dict(cat.bits)}")


def attrib_literal(record):
    if record is None:  # vacant record
        return "{1, 0, 0, 0u, 1u, 0u, 0u, {}}"
    blocks = ", ".join(str(b) for b in record["blk"])
    return (f"{{{record['n']}, {record['bits']}, 0, {record['min']}u, {record['max']}u, "
            f"{record['def']}u, {record['off']}u, {{{blocks}}}}}")


def render_tables(categories):
    out = ["// Generated by tools/gen_ps_tables.py from tools/psdefs/parameters.txt; do not edit.", ""]
    for cat in categories:
        ident = cat.name
        out.append(f"inline constexpr PsParameterAttrib k{ident}Attribs[{cat.size}] = {{")
        for pid in range(cat.size):
            name, record = cat.params.get(pid, ("", None))
            out.append(f"    {attrib_literal(record)}, // {pid} {name}".rstrip())
        out.append("};")
        out.append(f"inline constexpr const char *k{ident}Names[{cat.size}] = {{")
        for pid in range(cat.size):
            name = cat.params.get(pid, (None, None))[0]
            out.append(f'    "{name}",' if name else "    nullptr,")
        out.append("};")
        out.append("")
    out.append(f"inline constexpr PsCategoryTable kCategoryTables[{len(categories)}] = {{")
    for cat in categories:
        out.append(f'    {{{cat.number}, "{cat.name}", k{cat.name}Attribs, k{cat.name}Names, {cat.size}}},')
    out.append("};")
    return "\n".join(out) + "\n"


def make_key(blocks, name, index):
    return ":".join(str(b) for b in blocks) + f"|{name}|{index}"


def walk_keys(cat, items=None, blocks=()):
    """Yields (item, blocks) for every parameter and gap in whole-set order."""
    for item in cat.items if items is None else items:
        if item[0] == "group" and item[2] is None:
            yield from walk_keys(cat, item[3], blocks)
        elif item[0] == "group":
            for element in range(item[2]):
                yield from walk_keys(cat, item[3], blocks + (element,))
        else:
            yield item, blocks


def template_keys(cat):
    keys = []
    for item, blocks in walk_keys(cat):
        if item[0] == "param":
            name, record = cat.params[item[1]]
            keys.extend(make_key(blocks, name, i) for i in range(record["n"]))
    return keys


def render_items(cat, items, level, blocks, out):
    pad = INDENT * level
    for item in items:
        if item[0] == "param":
            name, record = cat.params[item[1]]
            if record["n"] == 1:
                out.append(f"{pad}$${make_key(blocks, name, 0)}$$, // {record['field']}")
            else:
                out.append(pad + "{")
                out.extend(f"{pad}{INDENT}$${make_key(blocks, name, i)}$$," for i in range(record["n"]))
                out.append(f"{pad}}}, // {record['field']}")
        elif item[0] == "group":
            _, group, count, children = item
            out.append(f"{pad}{{ //{group}")
            if count is None:
                render_items(cat, children, level + 1, blocks, out)
                out.append(f"{pad}}}, //end of {group}")
                continue
            for element in range(count):
                out.append(f"{pad}{INDENT}{{ //{element}")
                render_items(cat, children, level + 2, blocks + (element,), out)
                out.append(f"{pad}{INDENT}}}, //end of {element}")
            out.append(f"{pad}}}, //end of item")


def render_template(cat):
    out = [f"{{ //{cat.name}"]
    render_items(cat, cat.items, 1, (), out)
    out += [f"}}, //end of {cat.name}", ""]
    return "\n".join(out) + "\n"


def check_templates(categories):
    for cat in categories:
        keys = template_keys(cat)
        if len(set(keys)) != len(keys) or len(keys) != key_count(cat):
            raise DescriptionError(f"{cat.name}: the template repeats or misses keys")


def template_path(cat):
    return TEMPLATE_DIR / f"ps_{cat.name.lower()}.c.tmpl"


def render_qrc(prefix, paths):
    out = ["<!DOCTYPE RCC>", '<RCC version="1.0">', f'<qresource prefix="/{prefix}">']
    for path in paths:
        relative = path.relative_to(ROOT / "resources").as_posix()
        out.append(f'    <file alias="{path.name}">{relative}</file>')
    out += ["</qresource>", "</RCC>"]
    return "\n".join(out) + "\n"


def csv_columns(cat, items, blocks, path):
    """Columns [heading, label, {row: cell}] of `items` for the element at `blocks`;
    rows count from the element's first row. The label names the structure whose
    columns begin there (the innermost one when several begin in one column)."""
    columns = []
    for item in items:
        if item[0] == "param":
            name, record = cat.params[item[1]]
            field = record["field"]
            if name in CSV_TEXT_NAMES:
                columns.append([field, "", {0: f"<|{name}|TEXT>"}])
            elif record["n"] == 1:
                columns.append([field, "", {0: f"<{make_key(blocks, name, 0)}>"}])
            else:
                columns.extend([f"{field}[{i}]", "", {0: f"<{make_key(blocks, name, i)}>"}]
                               for i in range(record["n"]))
        elif item[0] == "group":
            _, group, count, children = item
            label = f"{path}/{group}" if path else group
            if count is None:
                inner = csv_columns(cat, children, blocks, label)
            else:
                inner = csv_array_columns(cat, children, blocks, label, count)
            if inner and not inner[0][1]:
                inner[0][1] = label
            columns.extend(inner)
    return columns


def csv_rows(columns):
    return max((max(cells) + 1 for _, _, cells in columns if cells), default=1)


def csv_array_columns(cat, children, blocks, label, count):
    """An array of structures: a "#" column numbering the elements, then the
    members' columns, each element taking as many rows as its own arrays need."""
    elements = [csv_columns(cat, children, blocks + (e,), label) for e in range(count)]
    rows = max(csv_rows(element) for element in elements)
    columns = [["#", "", {e * rows: str(e) for e in range(count)}]]
    for c, (heading, inner_label, _) in enumerate(elements[0]):
        cells = {}
        for e, element in enumerate(elements):
            cells.update({e * rows + r: cell for r, cell in element[c][2].items()})
        columns.append([heading, inner_label, cells])
    return columns


def csv_line(cells):
    return "".join(f"{cell}," for cell in cells) + "\n"


def render_csv_template(cat):
    columns = csv_columns(cat, cat.items, (), "")
    width = 2 + len(columns)
    lines = [csv_line([cat.name] + [""] * (width - 1)),
             csv_line(["", ""] + [label for _, label, _ in columns]),
             csv_line(["FILE-#", "FILE-NAME"] + [heading for heading, _, _ in columns])]
    for row in range(csv_rows(columns)):
        first = [f"<|{cat.prefix}_FILE-#|0>", f"<|{cat.prefix}_FILE-NAME|0>"] if row == 0 else ["", ""]
        lines.append(csv_line(first + [cells.get(row, "") for _, _, cells in columns]))
    return "".join(lines)


def check_csv_templates(categories, texts):
    tag = re.compile(r"<[|:\-#_0-9A-Z]+>")
    paths = texts_found = 0
    for cat, text in zip(categories, texts):
        tags = tag.findall(text)
        path_tags = [t[1:-1] for t in tags if "FILE-" not in t and not t.endswith("TEXT>")]
        texts_found += sum(1 for t in tags if t.endswith("TEXT>"))
        paths += len(path_tags)
        expected = [k for k in template_keys(cat) if k.split("|")[1] not in CSV_TEXT_NAMES]
        if sorted(path_tags) != sorted(expected) or len([t for t in tags if "FILE-" in t]) != 2:
            raise DescriptionError(f"{cat.name}: the CSV template does not list its keys once")
    if (paths, texts_found) != (CSV_PATH_TAGS, len(CSV_TEXT_NAMES)):
        raise DescriptionError(f"CSV templates: {paths} path tags and {texts_found} text tags")


def csv_template_path(cat):
    return TEMPLATE_DIR / f"ParameterList_{cat.name.lower()}.csv.tmpl"


def field_width(cat, record):
    if record["slot"] is not None:
        return record["slot"]
    wider = {24: 32} if cat.narrow else {7: 8, 14: 16, 24: 32}
    return wider.get(record["bits"], record["bits"])


def fits(first, width):
    """Whether a field may start at `first`: inside one 32-bit word, whole bytes,
    half-words and words aligned to their width."""
    if width in (8, 16, 32) and first % width:
        return False
    return first // 32 == (first + width - 1) // 32


def place(cat):
    """[key, firstBit, lastBit] of every value in template order, packed upwards;
    the last field is then moved up to end just before bit blob_end."""
    fields = []
    cursor = 0
    for item, blocks in walk_keys(cat):
        if item[0] == "gap":
            cursor += item[1]
            continue
        name, record = cat.params[item[1]]
        width = field_width(cat, record)
        if width not in FIELD_WIDTHS or width < record["bits"]:
            raise DescriptionError(f"{cat.name} {name}: field width {width}")
        for index in range(record["n"]):
            while not fits(cursor, width):
                cursor += 1
            fields.append([make_key(blocks, name, index), cursor, cursor + width - 1])
            cursor += width
    last = fields[-1]
    width = last[2] - last[1] + 1
    first = cat.blob_end - width
    if first < last[1] or not fits(first, width):
        raise DescriptionError(f"{cat.name}: the fields cannot end at bit {cat.blob_end}")
    last[1:] = [first, first + width - 1]
    check_placement(cat, fields)
    return fields


def check_placement(cat, fields):
    previous_last = -1
    for key, first, last in fields:
        width = last - first + 1
        if width not in FIELD_WIDTHS or not fits(first, width) or first <= previous_last:
            raise DescriptionError(f"{cat.name}: field {key} {first}-{last}")
        previous_last = last
    if [f[0] for f in fields] != template_keys(cat) or previous_last + 1 != cat.blob_end:
        raise DescriptionError(f"{cat.name}: placement does not follow the template")


def render_placement(fields):
    return "".join(f"{key},{first},{last}\n" for key, first, last in fields)


def outputs(categories):
    """Every generated file: path -> text."""
    check_templates(categories)
    files = {OUTPUT: render_tables(categories)}
    for cat in categories:
        files[template_path(cat)] = render_template(cat)
    files[TEMPLATE_QRC] = render_qrc("tmpl", [template_path(cat) for cat in categories])
    csv_texts = [render_csv_template(cat) for cat in categories]
    check_csv_templates(categories, csv_texts)
    for cat, text in zip(categories, csv_texts):
        files[csv_template_path(cat)] = text
    files[CSV_QRC] = render_qrc("tmpl", [csv_template_path(cat) for cat in categories])
    placed = [cat for cat in categories if cat.blob_end is not None]
    for cat in placed:
        files[BITPLACE_DIR / f"{cat.name.lower()}.csv"] = render_placement(place(cat))
    files[BITPLACE_QRC] = render_qrc("bitplace", [BITPLACE_DIR / f"{c.name.lower()}.csv" for c in placed])
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check", action="store_true",
                        help="exit 1 when the committed output differs from a fresh one")
    args = parser.parse_args()
    try:
        categories = Parser(DESCRIPTION.read_text()).parse()
        check(categories)
        files = outputs(categories)
    except DescriptionError as error:
        sys.exit(f"{DESCRIPTION}: {error}")
    for path, text in files.items():
        if args.check:
            if not path.exists() or path.read_text() != text:
                sys.exit(f"{path} is out of date: run tools/gen_ps_tables.py")
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)


if __name__ == "__main__":
    main()
