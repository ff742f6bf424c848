"""Writes a generator's output, or with --check compares it with what is committed."""
import argparse
import sys


def main(doc, outputs, tool):
    """Parses the command line; `outputs` returns {path: str or bytes}."""
    parser = argparse.ArgumentParser(description=doc)
    parser.add_argument("--check", action="store_true",
                        help="exit 1 when the committed output differs from a fresh one")
    args = parser.parse_args()
    for path, content in outputs().items():
        data = content.encode("ascii") if isinstance(content, str) else content
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                sys.exit(f"{path} is out of date: run {tool}")
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
