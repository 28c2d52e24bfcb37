#!/usr/bin/env python3
"""Generates the element classes of one file format from its schema and, for
a format that is read, its reader: bag, attribute slots, flex scanner and
bison parser.

usage: elemgen.py SCHEMA OUTDIR
Writes into OUTDIR, for the format F named in the schema:
  F_elements.h, F_elements.cc       the element classes
  F_reader.h, F_bag.cc              the reader's bag, slots and globals
  F_scanner.l, F_parser.y           input for flex and bison
"""

import os
import sys

import emit_elements
import emit_reader
import schema as schema_mod


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    schema_path, outdir = argv[1], argv[2]
    try:
        s = schema_mod.load(schema_path)
    except schema_mod.SchemaError as err:
        sys.stderr.write(f"elemgen: {err}\n")
        return 1
    except OSError as err:
        sys.stderr.write(f"elemgen: cannot read {schema_path}: {err.strerror}\n")
        return 1
    try:
        write_all(s, os.path.basename(schema_path), outdir)
    except OSError as err:
        sys.stderr.write(f"elemgen: cannot write {err.filename}: {err.strerror}\n")
        return 1
    return 0


def write_all(s, name, outdir):
    """Writes the element classes and, for a format that is read, the reader
    into outdir."""
    os.makedirs(outdir, exist_ok=True)
    f = s.format
    guard = f"KIV_GENERATED_{f.upper()}"

    def out(suffix, text):
        write_if_changed(os.path.join(outdir, f"{f}_{suffix}"), text)

    extra = [f"{f}_reader.h"] if s.has_reader else []
    out("elements.h", emit_elements.header(s, name, guard + "_ELEMENTS_H"))
    out("elements.cc", emit_elements.source(s, name, f"{f}_elements.h", extra))
    if s.has_reader:
        out("reader.h", emit_reader.header(s, name, guard + "_READER_H", f"{f}_elements.h"))
        out("bag.cc", emit_reader.bag_source(s, name, f"{f}_reader.h"))
        out("scanner.l", emit_reader.scanner(s, name, f"{f}_reader.h", f"{f}_parser.hh"))
        out("parser.y", emit_reader.parser(s, name, f"{f}_reader.h"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
