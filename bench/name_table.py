"""The table of names a user may pick that a generated model already uses.

Drawn from what the compiler reports for the headers a generated model
includes (the lists the build writes for the generator's reserved names:
their macros and the names visible at the model's file scope), from the
identifiers of models the generator wrote (functional and timed), and from
the names C and the linker keep for themselves. Used by the name table test
and by design_mutants_bench.py --semantic: each name given to an element
must be refused with one ERROR line or build and run.
"""
import pathlib
import random
import re

IDENTIFIER = re.compile(r"\b[A-Za-z_][A-Za-z0-9_]*\b")
# C reserves names with a leading underscore at file scope; the linker
# defines the ends of the program's sections.
C_AND_LINKER = ["_end", "_start", "_edata", "_x", "__bss_start", "end", "etext", "edata"]


def header_names(build):
    """Macros and file-scope names of the model's headers, as the build
    listed them."""
    names = []
    for list_file in ("model_header_macros.inc", "model_header_names.inc"):
        path = pathlib.Path(build) / "libkiv" / "generated_symbols" / list_file
        names += re.findall(r'^"([^"]+)",$', path.read_text(), re.M)
    return names


def model_identifiers(model_dir):
    """The identifiers of the C++ sources and headers of a generated model."""
    found = set()
    for folder in ("srcs", "incs"):
        for path in sorted((pathlib.Path(model_dir) / folder).glob("*")):
            if path.suffix in (".cc", ".h") and path.is_file():
                text = re.sub(r'"(?:\\.|[^"\\\n])*"', " ", path.read_text(errors="replace"))
                found.update(IDENTIFIER.findall(text))
    return found


def table(build, identifiers, size=None, seed=1):
    """Sorted names: the header names, the given model identifiers and the C
    and linker names; with `size`, a sample of that many drawn with `seed`,
    the C and linker names always among them."""
    pool = sorted((set(header_names(build)) | set(identifiers)) - set(C_AND_LINKER))
    if size is not None:
        pool = random.Random(seed).sample(pool, min(size, len(pool)))
    return sorted(set(pool) | set(C_AND_LINKER))
