#!/usr/bin/env python3
"""Names a generated model already uses, given to each kind of element.

The table (bench/name_table.py) holds a sample of the names the compiler
reports for the headers a generated model includes, of the identifiers of
the example's functional and timed models, the names C and the linker keep,
and the names that broke models before (a bus "hex", a function "cout", a
memory "EOF", a process "_end", one named like a bus model macro, like
another process's statistics counter or like a timed-only counter). Each
name becomes the name of a PE, a process, a bus, a memory, a channel of each
kind and a channel function of the example demo (two processors with an
RTOS, a memory, a bus, a FIFO). dorvik must either refuse the design with
exactly one line, "ERROR: <KIND> "<name>", attribute <attr>: <reason>", and
no other error line, or accept it; a few accepted designs are then built
and run, functional and timed (through velmar), and must print the same
process lines as the unchanged example. The bench runs the whole table.
Rows of names from other sources (the members of SystemC's module classes,
names real designs use, a GNU keyword, <math.h>'s classification macros)
must be refused with one ERROR line, or accepted, built and run on both
roads with the example's process lines (RUNS, REFUSED).

  name_table_test.py DORVIK VELMAR STANDIN_DIR RTOS_INC RTOS_LIB DB BUILD EXAMPLE_DIR
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "bench"))
import name_table  # noqa: E402
import semantic_mutations  # noqa: E402

ERROR_LINE = re.compile(r'^ERROR: [A-Z_0-9]+ "[^"]*"(?: in .*)?, attribute \w+: .+$')
# Any line that reports a failure, whatever its form.
FAILURE_LINE = re.compile(r"error|assert", re.I)
KNOWN_BREAKERS = ["hex", "cout", "EOF", "_end", "BUS_WIDTH_SHARED32", "consumer_arbitration",
                  "pd_access_amba", "list", "stdout", "end"]
BUILT_AT_MOST = 3
RUN_TIMEOUT = 600

# Names a user draws from other sources, per element kind of the example
# (kind, element, new name). Each group is one design with all its renames,
# which dorvik must accept and whose functional and timed models must build
# and print the example's process lines: the user's code runs.
RUNS = [
    # Members of the SystemC classes a generated module derives from, for
    # the kinds the model names in or calls from such a class.
    [("LEAF", "producer", "print"), ("LEAF", "consumer", "end_of_simulation"),
     ("LEAF", "filter", "name"), ("BUS", "amba", "kind"), ("MEMORY", "main_mem", "sensitive_pos"),
     ("function", "send_frame", "dump"), ("function", "get_sample", "get_parent_object")],
    # Names real designs use, for kinds the model only joins with its own
    # words (P_<PE>, mem_<memory>, <channel>_port).
    [("PE", "cpu0", "read"), ("PE", "cpu1", "time"), ("PE", "mem0", "main"),
     ("MEMORY", "main_mem", "write"), ("CHP2P", "frames", "signal"), ("CHMEM", "log_W", "queue"),
     ("CHFIFO", "samples", "clock"), ("INTERFACE", "out", "select"), ("INTERFACE", "q", "list")],
]
# Names that land where the language or the process's own C already holds
# them: refused with one ERROR line.
REFUSED = [
    # a keyword of the GNU modes the model and the processes compile in
    ("LEAF", "producer", "typeof"), ("BUS", "amba", "typeof"), ("function", "recv_frame", "typeof"),
    ("PE", "cpu0", "typeof"),
    # <math.h>'s classification macros, for names the process's C defines or calls
    ("LEAF", "producer", "isless"), ("LEAF", "filter", "fpclassify"),
    ("function", "send_frame", "isnormal"), ("function", "get_sample", "isunordered"),
    # macros the model itself defines, its own (tx.h) or made of other
    # elements' names (the address of the pair producer, consumer on amba)
    ("LEAF", "producer", "FIFO_CHECK_DELAY"), ("BUS", "amba", "FIFO_RW_DELAY"),
    ("function", "send_frame", "ADDR_amba_producer_consumer"),
]


class Run:
    def __init__(self, argv):
        (self.dorvik, self.velmar, self.standins, rtos_inc, rtos_lib, self.db, self.build,
         example) = argv
        self.dorvik, self.velmar = os.path.abspath(self.dorvik), os.path.abspath(self.velmar)
        self.db, self.build = os.path.abspath(self.db), os.path.abspath(self.build)
        self.example = pathlib.Path(example).resolve()
        self.name = self.example.name
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="name_table."))
        self.tmp = self.work / "tmp"
        self.tmp.mkdir()
        root = self.work / "root"
        root.mkdir()
        (root / "inc").symlink_to(os.path.abspath(rtos_inc))
        (root / "lib").symlink_to(os.path.abspath(rtos_lib))
        multiarch = subprocess.run(["gcc", "-print-multiarch"], capture_output=True, text=True,
                                   check=True).stdout.strip()
        self.env = dict(os.environ, KIV_DB_ROOT=self.db, KIV_SYSTEMC="/usr",
                        KIV_SYSTEMC_INCS="/usr/include", KIV_SYSTEMC_LIBS=f"/usr/lib/{multiarch}",
                        KIV_PROJECT_ROOT=str(root), SYSTEMC_DISABLE_COPYRIGHT_MESSAGE="1",
                        PATH=f"{os.path.abspath(self.standins)}:{pathlib.Path(self.dorvik).parent}:"
                             f"{os.environ['PATH']}")
        # A sanitized build's RTOS library needs models built with the same
        # flags; definitions in MAKEFLAGS win over the Makefile's own.
        flags = os.environ.get("SANITIZE_FLAGS")
        if flags:
            self.env["MAKEFLAGS"] = f"CC=gcc\\ {flags} CXX=g++\\ {flags}"
        self.failures = []

    def case_dir(self, tag, text=None, sources=None):
        dir = self.work / tag
        dir.mkdir()
        shutil.copytree(sources or self.example / f"{self.name}_srcs", dir / f"{self.name}_srcs")
        (dir / f"{self.name}.vyt").write_text(text or (self.example / f"{self.name}.vyt").read_text())
        return dir

    def run(self, argv, cwd, timeout=None):
        """(status, output) of argv; status None when it ran into `timeout`
        seconds, a safety net given to the simulator runs only: dorvik,
        velmar and make build, and a build takes what the machine gives."""
        try:
            done = subprocess.run(argv, cwd=cwd, env=dict(self.env, TMPDIR=str(self.tmp)),
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=timeout, check=False)
            return done.returncode, done.stdout.decode(errors="replace")
        except subprocess.TimeoutExpired:
            return None, "timed out"

    def both_models(self, dir):
        """The process lines of the functional and the timed model, or None
        with a failure noted."""
        lines = []
        for argv, mode in (([self.dorvik, f"{self.name}.vyt"], "functional"),
                           ([self.velmar, f"{self.name}.vyt"], "timed")):
            status, out = self.run(argv, dir)
            if status != 0:
                return self.fail(dir, f"{argv[0]} ({mode}) ended with {status}:\n{out[-3000:]}")
            model = dir / f"{self.name}_{mode}_TLM"
            if mode == "functional":
                status, out = self.run(["make"], model)
                if status != 0:
                    return self.fail(dir, f"make ({mode}) ended with {status}:\n{out[-3000:]}")
            status, out = self.run(["./tlm"], model, RUN_TIMEOUT)
            if status != 0:
                return self.fail(dir, f"the {mode} model ended with {status}:\n{out[-3000:]}")
            lines.append(name_table_lines(out))
        if lines[0] != lines[1]:
            return self.fail(dir, "the functional and timed models printed other process lines")
        return lines[0]

    def check_probe_includes(self, model):
        """Every header the model includes from outside itself is one the
        build asks the compiler about (libkiv/src/model_headers_probe.cc)."""
        probe = (HERE.parent.parent / "libkiv" / "src" / "model_headers_probe.cc").read_text()
        wanted = set(re.findall(r'^#include ([<"][^>"]+[>"])', probe, re.M))
        for path in list(model.glob("srcs/*")) + list(model.glob("incs/*")):
            for header in re.findall(r'^#include ([<"][^>"]+[>"])',
                                     path.read_text(errors="replace"), re.M):
                own = (model / "incs" / header[1:-1]).exists() or \
                    (model / "srcs" / header[1:-1]).exists()
                if not own and header not in wanted:
                    self.fail(model, f"{path.name} includes {header}, which the probe of the "
                                     "model's headers does not")

    def generate_renamed(self, text, kind, old, name):
        """Has dorvik generate the example with element `old` of `kind`
        renamed to `name`: its folder when accepted; None when refused with
        exactly one ERROR line and no other failure (a failure noted
        otherwise)."""
        tag = f"{kind}_{old}_to_{name}"
        sources = self.work / "sources"
        shutil.rmtree(sources, ignore_errors=True)
        shutil.copytree(self.example / f"{self.name}_srcs", sources)
        renamed = semantic_mutations.rename_to(text, sources, kind, old, name)
        dir = self.case_dir(tag, renamed, sources)
        status, out = self.run([self.dorvik, f"{self.name}.vyt"], dir)
        if status == 0:
            if not (dir / f"{self.name}_functional_TLM").is_dir():
                return self.fail(dir, f"dorvik ended with 0 and left no {self.name}_functional_TLM; "
                                      f"the folder holds {sorted(os.listdir(dir))}:\n{out[-3000:]}")
            return dir
        failures = [line for line in out.splitlines() if FAILURE_LINE.search(line)]
        if status != 1 or len(failures) != 1 or not ERROR_LINE.match(failures[0]):
            self.fail(dir, f"dorvik status {status}, its error lines:\n" +
                      "\n".join(failures or ["(none)"]))
        shutil.rmtree(dir)
        return None

    def renamed_design(self, text, renames):
        """The example with every (kind, element, name) of `renames` done,
        in a folder of its own."""
        sources = self.work / "sources"
        shutil.rmtree(sources, ignore_errors=True)
        shutil.copytree(self.example / f"{self.name}_srcs", sources)
        for kind, old, name in renames:
            text = semantic_mutations.rename_to(text, sources, kind, old, name)
        return self.case_dir("renamed_" + "_".join(name for _, _, name in renames), text, sources)

    def fail(self, dir, why):
        self.failures.append(f"{dir.name}: {why}")
        return None

    def main(self):
        base = self.case_dir("base")
        expected = self.both_models(base)
        if expected is None:
            return self.report()
        identifiers = set()
        for model in base.glob("*_TLM"):
            identifiers |= name_table.model_identifiers(model)
            self.check_probe_includes(model)
        names = sorted(set(name_table.table(self.build, identifiers, size=16, seed=3)) |
                       set(KNOWN_BREAKERS))
        text = (self.example / f"{self.name}.vyt").read_text()
        elements = element_of_each_kind(text)
        accepted = []
        for name in names:
            for kind, old in elements:
                if re.search(r'"%s"' % re.escape(name), text):
                    continue
                dir = self.generate_renamed(text, kind, old, name)
                if dir is not None:
                    accepted.append(dir)
        print(f"{len(names)} names x {len(elements)} elements: {len(accepted)} accepted")
        # Whatever the models define at file scope themselves is no name a
        # process may take: its entry function would be defined twice.
        leaf = next(old for kind, old in elements if kind == "LEAF")
        # (Names made of the renamed process's own name change with it.)
        for name in sorted(model_definitions(base) - set(re.findall(r'"(\w+)"', text))):
            if leaf in name:
                continue
            dir = self.generate_renamed(text, "LEAF", leaf, name)
            if dir is not None:
                self.fail(dir, f"the model defines {name}, and dorvik accepts it as a process's name")
        for kind, old, name in REFUSED:
            dir = self.generate_renamed(text, kind, old, name)
            if dir is not None:
                self.fail(dir, f"dorvik accepts {name} as the name of {kind} {old}")
        for group in RUNS:
            dir = self.renamed_design(text, group)
            lines = self.both_models(dir)
            if lines is not None and lines != expected:
                self.fail(dir, "printed other process lines than the example")
        # The accepted ones the bench builds in full; here the first few.
        for dir in accepted[:BUILT_AT_MOST]:
            # Each was there when its dorvik run ended (generate_renamed).
            model = dir / f"{self.name}_functional_TLM"
            if not model.is_dir():
                self.fail(dir, f"{model.name}, there when dorvik ended, is gone; the folder holds "
                               f"{sorted(os.listdir(dir)) if dir.is_dir() else '(gone too)'}")
                continue
            shutil.rmtree(model)
            lines = self.both_models(dir)
            if lines is not None and lines != expected:
                self.fail(dir, "printed other process lines than the example")
        return self.report()

    def report(self):
        for failure in self.failures:
            print("FAIL " + failure)
        if not self.failures:
            shutil.rmtree(self.work)
        return 1 if self.failures else 0


def model_definitions(base):
    """The plain names the built functional and timed models define at file
    scope in their own objects (the processes' objects, named
    <process>.<file>.o, left out)."""
    objects = [str(o) for o in sorted(base.glob("*_TLM/*.o")) if o.name.count(".") == 1]
    listing = subprocess.run(["nm", "--defined-only", "--demangle", *objects], capture_output=True,
                             text=True, check=True).stdout
    return set(re.findall(r"^[0-9a-f]+ [bBdDrRtT] ([A-Za-z][A-Za-z0-9_]*)(?:\(.*)?$", listing, re.M))


def name_table_lines(out):
    """The sorted lines the processes printed (each starts with a name and a
    colon, as the example's processes write them), without the renamed
    element's name."""
    return sorted(line.split(":", 1)[1] for line in out.splitlines()
                  if re.match(r"^\w+: ", line) and not line.startswith(("Info:", "Warning:")))


def element_of_each_kind(text):
    """(kind, name) of the first element of each kind the table renames."""
    found = []
    for kind in ("PE", "LEAF", "BUS", "MEMORY", "CHP2P", "CHMEM", "CHFIFO"):
        m = re.search(r'<%s name = "([^"]*)"' % kind, text)
        if m:
            found.append((kind, m.group(1)))
    m = re.search(r'\b(?:send|receive|write|read|blocking_write|blocking_read) = "(\w+)"', text)
    if m:
        found.append(("function", m.group(1)))
    return found


if __name__ == "__main__":
    sys.exit(Run(sys.argv[1:]).main())
