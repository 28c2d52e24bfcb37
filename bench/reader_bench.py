#!/usr/bin/env python3
"""Times the six file readers on inputs of growing size and shape against
`xmllint --noout` on the same files.

For every format (design, processing-unit model, parameter, database, bus,
RTOS latency file) and every shape (one long attribute value, one long
comment, many elements, many attributes on one tag) it writes files of 1, 2,
4 and 8 steps (a step: 1 MB of value or comment, 500 elements or
attributes; the readers' parse stack of 10,000 entries holds some 5,000
siblings), reads each with `readcheck FORMAT` (which also writes the tree
back, to /dev/null) and with xmllint, and prints the CPU time of both (best of
three), their ratio, and how the reader's time grows from the smallest to
the largest file against the size (1.0: linear; a quadratic reader shows 8).

    bench/reader_bench.py --readcheck build/tests/readcheck/readcheck [--sizes 1,2,4,8]

The figures are CPU times of whole runs, start-up included.
"""

import argparse
import os
import resource
import shutil
import subprocess
import sys
import tempfile

MB = 1024 * 1024

# Per format: the text before and after the body, one element the body
# repeats, and the attribute a long value or many attributes go into.
FORMATS = {
    "vyt": ('<DESIGN name = "d" board = "{value}">\n', "</DESIGN>\n",
            '\t<PE name = "p" category = "PROCESSOR" type = "SOFTCPU">\n\t</PE>\n',
            '<DESIGN name = "d"{attrs}>\n', ' board = "b"'),
    "pum": ('<PROCUNITMODEL version = "{value}">\n<PROCUNIT type = "R">\n<EXECMODEL sched = "PIPELINE">\n',
            "</EXECMODEL>\n</PROCUNIT>\n</PROCUNITMODEL>\n",
            '\t<OPERATION name = "Add" var_type = "int">\n\t</OPERATION>\n',
            '<PROCUNITMODEL{attrs}>\n<PROCUNIT type = "R">\n<EXECMODEL sched = "PIPELINE">\n',
            ' version = "1.2"'),
    "pp": ('<PERF_EST_PARAM>\n<ID_TAB>\n<PROC_ID name = "{value}" id = "0">\n',
           "</PROC_ID>\n</ID_TAB>\n</PERF_EST_PARAM>\n",
           '\t<FUNC_ID name = "f" refname = "f" id = "1"/>\n',
           '<PERF_EST_PARAM>\n<ID_TAB>\n<PROC_ID{attrs}>\n', ' name = "m"'),
    "qob": ('<KIVDB id = "PE" description = "{value}">\n', "</KIVDB>\n",
            '\t<CATEGORY id = "PROCESSOR" directory = "processor"/>\n',
            '<KIVDB{attrs}>\n', ' id = "PE"'),
    "bus": ('<BUS type = "{value}"', "/>\n", ' data_bus_width = "64"',
            '<BUS{attrs}', ' type = "SYSBUS"'),
    "rtos": ('<RTOS_MODEL rtos = "{value}">\n<PE type = "A">\n<PE_CONF icache_size = "0K">\n'
             '<SCHED type = "RR">\n',
             "</SCHED>\n</PE_CONF>\n</PE>\n</RTOS_MODEL>\n",
             '\t<OP_LATENCY type = "CONT_SWITCH" latency = "450"/>\n',
             '<RTOS_MODEL{attrs}>\n<PE type = "A">\n<PE_CONF icache_size = "0K">\n<SCHED type = "RR">\n',
             ' rtos = "MINIOS"'),
}


ITEMS = 500


def text_of(fmt, shape, steps):
    head, tail, element, attr_head, attr = FORMATS[fmt]
    if shape == "long value":
        return head.format(value="x" * steps * MB) + tail
    plain = head.format(value="v")
    if shape == "long comment":
        return "<!--" + "c" * steps * MB + "-->\n" + plain + tail
    if shape == "many elements":
        return plain + element * steps * ITEMS + tail
    # many attributes: one tag repeats one attribute (the last value holds)
    return attr_head.format(attrs=attr * steps * ITEMS) + tail


def cpu_time(argv, must_accept):
    """CPU time (user + system) of one run; None when the program refuses
    the file (xmllint refuses an attribute given twice)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if done.returncode != 0:
        if must_accept:
            sys.exit(f"reader_bench: {' '.join(argv)} failed with status {done.returncode}")
        return None
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def best(argv, must_accept=True, runs=3):
    times = [cpu_time(argv, must_accept) for _ in range(runs)]
    return None if None in times else min(times)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--readcheck", required=True, help="the readcheck program")
    ap.add_argument("--sizes", default="1,2,4,8", help="file sizes in steps")
    ap.add_argument("--formats", default=",".join(FORMATS))
    args = ap.parse_args()
    xmllint = shutil.which("xmllint")
    if xmllint is None:
        sys.exit("reader_bench: xmllint not found (Debian package libxml2-utils)")
    sizes = [int(s) for s in args.sizes.split(",")]
    shapes = ["long value", "long comment", "many elements", "many attributes"]
    print(f"{'format':6} {'shape':16} {'step':>4} {'reader s':>9} {'xmllint s':>9} {'ratio':>6}")
    worst_growth = 0.0
    with tempfile.TemporaryDirectory() as tmp:
        for fmt in args.formats.split(","):
            for shape in shapes:
                times = []
                for mb in sizes:
                    path = os.path.join(tmp, f"input.{fmt}")
                    with open(path, "w") as out:
                        out.write(text_of(fmt, shape, mb))
                    ours = best([args.readcheck, fmt, path])
                    theirs = best([xmllint, "--noout", path], must_accept=False)
                    times.append(ours)
                    if theirs is None:
                        print(f"{fmt:6} {shape:16} {mb:4} {ours:9.3f} {'refused':>9}")
                    else:
                        print(f"{fmt:6} {shape:16} {mb:4} {ours:9.3f} {theirs:9.3f} "
                              f"{ours / max(theirs, 1e-3):6.1f}")
                growth = (times[-1] / max(times[0], 1e-3)) / (sizes[-1] / sizes[0])
                worst_growth = max(worst_growth, growth)
                print(f"{fmt:6} {shape:16} growth {growth:.2f} (1.0 linear)")
    print(f"worst growth {worst_growth:.2f}")


if __name__ == "__main__":
    main()
