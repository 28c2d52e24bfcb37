#!/usr/bin/env python3
"""Mutants of the shipped designs through dorvik and make.

Generates mutants of the designs that ship with their process sources (the
fuzz target's structural mutations, through design_mutate), has dorvik
generate each one's functional model and, for a design with a parameter file
and annotated sources, its timed model too, and builds every model dorvik
accepts with its own Makefile. Reports how many accepted designs fail to
build (the target is none) and keeps each failing design, with dorvik's and
make's output, in the output directory; dorvik itself ending other than with
status 0 or 1 (a crash, a hang) is counted and kept as well.

Seeded and bounded: attempt i mutates base design i modulo their number with
seed SEED+i, until ACCEPTED designs are accepted or ATTEMPTS tried.

With --semantic the mutants are edits a user makes instead
(semantic_mutations.py: a process moved to another PE, a channel end
pointed elsewhere, a PE's type or RTOS policy or a channel's kind changed,
a second bus and a transducer on a route, an odd legal name, a name the
model or its headers use already (name_table.py: the compiler's names of
the model's headers, the identifiers of the bases' functional and timed
models), the elements of a list in another order, two designs merged), one
or two per mutant, with the process sources moved along.
Every accepted functional model is built and run: it must end with status 0
within RUN_TIMEOUT seconds. Then velmar takes the same design and sources
the timed road (estimate, annotate, dorvik, make); its simulator must end
with status 0 within RUN_TIMEOUT seconds too, and its processes must print
the same lines as in the functional model (compared as sorted lists, since
timing may interleave the processes otherwise; the RTOS model's and the
simulator's own lines are left out). A design velmar or dorvik refuses for
the timed road with an "ERROR:" line is counted apart, with its line. The
figures are given per class of edit.

  design_mutants_bench.py --build BUILD_DIR [-n ACCEPTED] [-j JOBS] [--seed SEED]
                          [--attempts ATTEMPTS] [--out DIR] [--semantic [--names-and-order]]
"""
import argparse
import concurrent.futures
import os
import pathlib
import random
import shutil
import subprocess
import sys
import re
import tempfile

HERE = pathlib.Path(__file__).resolve().parent.parent
DORVIK_TIMEOUT = 60
MAKE_TIMEOUT = 900
RUN_TIMEOUT = 30
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import name_table  # noqa: E402
import semantic_mutations  # noqa: E402

# The lines of a model's run that are not its processes': SystemC's, the
# RTOS model's, blank lines. The timed simulator's statistics follow its
# "***Simulation ended***" line.
MODEL_LINES = re.compile(
    r"^(Info: |Warning: |\s*$|Initialize the RTOS kernel for PE, |Process, .*, is created with |"
    r"FIFO Channel from \(|DH Channel from \(|Starting RTOS in |In \S+, |All of threads in |"
    r"KIV RTOS Statistics for PE, )")


def process_lines(output):
    """The sorted lines the processes printed in a model's output."""
    lines = []
    for line in output.decode(errors="replace").splitlines():
        if line == "***Simulation ended***":
            break
        if not MODEL_LINES.match(line):
            lines.append(line)
    return sorted(lines)


class Base:
    """A shipped design with the sources its models are built from."""

    def __init__(self, design):
        self.design = design
        self.name = design.stem
        self.srcs = design.parent / f"{self.name}_srcs"
        self.param = design.parent / f"{self.name}_param.xml"
        self.timed_srcs = design.parent / f"{self.name}_timed_srcs"

    def modes(self):
        found = []
        if self.srcs.is_dir():
            found.append("functional")
        if self.param.is_file() and self.timed_srcs.is_dir():
            found.append("timed")
        return found


def shipped_bases():
    designs = sorted(HERE.glob("examples/*/*.vyt")) + sorted(HERE.glob("tests/dorvik/data/*.vyt"))
    return [b for b in map(Base, designs) if b.modes()]


def run(argv, cwd, env, timeout, log):
    """Status of argv run in cwd with its output into log; None on timeout."""
    with open(log, "wb") as out:
        try:
            return subprocess.run(argv, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT,
                                  timeout=timeout, check=False).returncode
        except subprocess.TimeoutExpired:
            return None


class Bench:
    def __init__(self, args):
        self.args = args
        self.build = pathlib.Path(args.build).resolve()
        self.dorvik = self.build / "dorvik" / "dorvik"
        self.mutate = self.build / "bench" / "design_mutate"
        self.out = pathlib.Path(args.out).resolve()
        self.work = pathlib.Path(tempfile.mkdtemp(prefix="design_mutants."))
        self.env = dict(os.environ, KIV_DB_ROOT=str(HERE / "db"),
                        KIV_SYSTEMC=os.environ.get("KIV_SYSTEMC", "/usr"),
                        KIV_PROJECT_ROOT=str(self.work / "root"),
                        SYSTEMC_DISABLE_COPYRIGHT_MESSAGE="1")
        self.make_flags = []
        if shutil.which("ccache"):
            self.make_flags = ["CC=ccache gcc", "CXX=ccache g++"]

    def install_rtos_library(self):
        # A timed model with processors links the RTOS library below
        # KIV_PROJECT_ROOT; the semantic road runs the installed velmar with
        # the LLVM tool stand-ins ahead on PATH.
        component = [] if self.args.semantic else ["--component", "kiv_rtos"]
        subprocess.run(["cmake", "--install", str(self.build), "--prefix", str(self.work / "root"),
                        *component], check=True, stdout=subprocess.DEVNULL)
        if self.args.semantic:
            multiarch = subprocess.run(["gcc", "-print-multiarch"], stdout=subprocess.PIPE,
                                       check=True, text=True).stdout.strip()
            self.env.update(PATH=f"{self.work / 'root' / 'bin'}:{os.environ['PATH']}",
                            KIV_SYSTEMC_INCS=os.environ.get("KIV_SYSTEMC_INCS", "/usr/include"),
                            KIV_SYSTEMC_LIBS=os.environ.get("KIV_SYSTEMC_LIBS",
                                                            f"/usr/lib/{multiarch}"))
            if self.make_flags:
                # velmar runs make itself: the compilers reach it this way.
                self.env["MAKEFLAGS"] = "CC=ccache\\ gcc CXX=ccache\\ g++"

    def mutant(self, base, seed):
        """The mutant text for seed, or None when none comes out."""
        rounds = 1 + seed % 2
        result = subprocess.run([str(self.mutate), str(seed), str(rounds), str(base.design)],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
        return result.stdout if result.returncode == 0 else None

    def generate(self, attempt, unmutated=False):
        """Runs dorvik on attempt's mutant (or the base itself) in each mode
        the base builds in; returns the outcomes."""
        base = self.bases[attempt % len(self.bases)]
        if self.args.semantic and not unmutated:
            return self.generate_semantic(base, attempt)
        if unmutated:
            text = base.design.read_bytes()
        else:
            text = self.mutant(base, self.args.seed + attempt)
        if text is None:
            return []
        outcomes = []
        for mode in self.modes[base.name]:
            if self.args.semantic and mode != "functional":
                continue
            tag = f"{'base' if unmutated else f'{attempt:05d}'}_{base.name}_{mode}"
            dir = self.work / tag
            dir.mkdir()
            (dir / f"{base.name}.vyt").write_bytes(text)
            if mode == "functional":
                shutil.copytree(base.srcs, dir / f"{base.name}_srcs")
                argv = [str(self.dorvik), f"{base.name}.vyt"]
            else:
                shutil.copy(base.param, dir / f"{base.name}_param.xml")
                shutil.copytree(base.timed_srcs, dir / f"{base.name}_timed_TLM")
                argv = [str(self.dorvik), f"{base.name}.vyt", "ta", "-pp", f"{base.name}_param.xml"]
            status = run(argv, dir, self.env, DORVIK_TIMEOUT, dir / "dorvik.log")
            outcomes.append((tag, dir, mode, status))
        return outcomes

    def generate_semantic(self, base, attempt):
        """A functional model of one or two user edits of `base`."""
        if "functional" not in self.modes[base.name]:
            return []
        rng = random.Random(self.args.seed + attempt)
        tag = f"{attempt:05d}_{base.name}_functional"
        dir = self.work / tag
        dir.mkdir()
        sources = dir / f"{base.name}_srcs"
        shutil.copytree(base.srcs, sources)
        text = base.design.read_text()
        others = [b for b in self.bases if b is not base and "functional" in self.modes[b.name]]
        classes = []
        for _ in range(1 + attempt % 2):
            other = rng.choice(others) if others else None
            edit = semantic_mutations.mutate(
                text, sources, rng, (other.design.read_text(), other.srcs) if other else None,
                semantic_mutations.NAMES_AND_ORDER if self.args.names_and_order else None)
            if edit is None:
                break
            text, what = edit
            classes.append(what)
        if not classes:
            shutil.rmtree(dir)
            return []
        (dir / f"{base.name}.vyt").write_text(text)
        (dir / "edits").write_text("\n".join(classes) + "\n")
        status = run([str(self.dorvik), f"{base.name}.vyt"], dir, self.env, DORVIK_TIMEOUT,
                     dir / "dorvik.log")
        self.edit_class[tag] = " + ".join(classes)
        return [(tag, dir, "functional", status)]

    def run_model(self, dir, mode):
        """None when the built model ends with status 0 in time, else why not."""
        model = next(dir.glob(f"*_{mode}_TLM"))
        log = dir / ("run.log" if mode == "functional" else f"{mode}_run.log")
        status = run(["./tlm"], model, self.env, RUN_TIMEOUT, log)
        what = "" if mode == "functional" else f"{mode} "
        if status is None:
            return f"{what}run timed out after {RUN_TIMEOUT} s"
        return None if status == 0 else f"{what}run status {status}"

    def timed_road(self, dir):
        """Takes a design whose functional model ran through velmar and runs
        its timed model: None when both models' processes printed the same
        lines, "refused: <line>" when the timed road was refused with an
        ERROR line, else why the road failed."""
        name = next(dir.glob("*.vyt")).stem
        tmp = dir / "tmp"
        tmp.mkdir()
        status = run([str(self.work / "root" / "bin" / "velmar"), f"{name}.vyt"], dir,
                     dict(self.env, TMPDIR=str(tmp)), MAKE_TIMEOUT, dir / "velmar.log")
        if status is None:
            return f"velmar timed out after {MAKE_TIMEOUT} s"
        if status != 0:
            log = (dir / "velmar.log").read_text(errors="replace")
            refusal = re.search(r"^ERROR: .*$", log, re.M)
            if status == 1 and refusal:
                return "refused: " + refusal.group(0)
            return f"velmar status {status}"
        reason = self.run_model(dir, "timed")
        if reason is not None:
            return reason
        functional = process_lines((dir / "run.log").read_bytes())
        timed = process_lines((dir / "timed_run.log").read_bytes())
        if functional != timed:
            return "the timed model's processes printed other lines"
        return None

    def make(self, tag, dir, mode):
        models = [d for d in dir.glob(f"*_{mode}_TLM") if (d / "Makefile").is_file()]
        if len(models) != 1:
            return "no model directory with a Makefile"
        status = run(["make", *self.make_flags], models[0], self.env, MAKE_TIMEOUT, dir / "make.log")
        if status is None:
            return f"make timed out after {MAKE_TIMEOUT} s"
        return None if status == 0 else f"make status {status}"

    def keep(self, kind, tag, dir, reason):
        kept = self.out / kind / tag
        kept.mkdir(parents=True, exist_ok=True)
        for file in dir.glob("*.vyt"):
            shutil.copy(file, kept)
        for log in ("dorvik.log", "make.log", "run.log", "edits", "velmar.log", "timed_run.log"):
            if (dir / log).is_file():
                shutil.copy(dir / log, kept)
        (kept / "reason").write_text(reason + "\n")

    def check_bases(self, pool_size):
        """Keeps the bases and modes whose unmutated design dorvik accepts and
        whose model builds: a mutant's failure is then the mutation's."""
        self.modes = {base.name: base.modes() for base in self.bases}
        with concurrent.futures.ThreadPoolExecutor(pool_size) as pool:
            outcomes = [o for os_ in pool.map(lambda i: self.generate(i, True),
                                               range(len(self.bases))) for o in os_]
            builds = pool.map(lambda o: (o, None if o[3] != 0 else self.make(o[0], o[1], o[2])),
                              outcomes)
            good = set()
            for (tag, dir, mode, status), reason in builds:
                name = tag[len("base_"):-len(mode) - 1]
                if status == 0 and reason is None and self.args.semantic:
                    reason = self.run_model(dir, mode) or self.timed_road(dir)
                    # The identifiers of both models go into the name table.
                    for model in dir.glob("*_TLM"):
                        self.identifiers |= name_table.model_identifiers(model)
                if status == 0 and reason is None:
                    good.add((name, mode))
                else:
                    print(f"base {name} ({mode}) left out: "
                          f"{'dorvik status ' + str(status) if status != 0 else reason}")
                shutil.rmtree(dir)
        self.modes = {n: [m for m in modes if (n, m) in good] for n, modes in self.modes.items()}
        self.bases = [b for b in self.bases if self.modes[b.name]]
        print("bases: " + ", ".join(f"{b.name} ({' '.join(self.modes[b.name])})"
                                    for b in self.bases), flush=True)
        if not self.bases:
            sys.exit("design_mutants_bench: no shipped design builds")

    def main(self):
        self.bases = shipped_bases()
        self.edit_class = {}
        if not self.bases:
            sys.exit("design_mutants_bench: no shipped design with its sources")
        self.out.mkdir(parents=True, exist_ok=True)
        if any(self.out.iterdir()):
            sys.exit(f"design_mutants_bench: output directory {self.out} is not empty")
        self.install_rtos_library()
        self.identifiers = set()
        self.check_bases(pool_size=self.args.jobs)
        if self.args.semantic:
            semantic_mutations.TAKEN_NAMES = name_table.table(self.build, self.identifiers)
            print(f"name table: {len(semantic_mutations.TAKEN_NAMES)} names", flush=True)
        accepted, refused, dorvik_faults = [], 0, 0
        attempt = 0
        with concurrent.futures.ThreadPoolExecutor(self.args.jobs) as pool:
            # dorvik is quick: generate in batches of attempts until enough
            # designs are accepted, in attempt order so a seed gives one sample.
            while len(accepted) < self.args.accepted and attempt < self.args.attempts:
                batch = range(attempt, min(attempt + 8 * self.args.jobs, self.args.attempts))
                attempt = batch.stop
                for outcomes in pool.map(self.generate, batch):
                    for tag, dir, mode, status in outcomes:
                        if status == 0 and len(accepted) < self.args.accepted:
                            accepted.append((tag, dir, mode))
                            continue
                        if status == 1:
                            refused += 1
                        elif status != 0:
                            dorvik_faults += 1
                            what = "timed out" if status is None else f"ended with status {status}"
                            self.keep("dorvik_faults", tag, dir, f"dorvik {what}")
                        shutil.rmtree(dir)
            print(f"{attempt} mutants tried: {len(accepted)} designs accepted, {refused} refused, "
                  f"{dorvik_faults} dorvik faults", flush=True)

            def build(item):
                tag, dir, mode = item
                reason = self.make(tag, dir, mode)
                kind = "build_failures"
                if reason is None and self.args.semantic:
                    reason = self.run_model(dir, mode)
                    kind = "run_failures"
                if reason is None and self.args.semantic:
                    reason = self.timed_road(dir)
                    kind = "timed_refused" if reason and reason.startswith("refused") \
                        else "timed_failures"
                if reason is not None:
                    self.keep(kind, tag, dir, reason)
                shutil.rmtree(dir)
                return tag, reason

            failures = []
            timed_refusals = {}
            per_class = {}
            for done, (tag, reason) in enumerate(pool.map(build, accepted), 1):
                what = self.edit_class.get(tag, "structural")
                figures = per_class.setdefault(what, [0, 0, 0, 0, 0])
                figures[0] += 1
                if reason is None or not reason.startswith(("make", "no model")):
                    figures[1] += 1
                if reason is None or not reason.startswith(("make", "no model", "run")):
                    figures[2] += 1
                if reason is not None and reason.startswith("refused"):
                    figures[3] += 1
                    # Grouped by rule: the elements' names left out.
                    line = re.sub(r'"[^"]*"', '"…"', reason[len("refused: "):])
                    timed_refusals[line] = timed_refusals.get(line, 0) + 1
                elif reason is None and self.args.semantic:
                    figures[4] += 1
                if reason is not None and not reason.startswith("refused"):
                    failures.append((tag, reason))
                    print(f"  FAIL {tag} ({what}): {reason}", flush=True)
                if done % 20 == 0:
                    print(f"  {done}/{len(accepted)} built", flush=True)
        shutil.rmtree(self.work)
        if self.args.semantic:
            print("accepted / built / ran to their end / timed road refused / timed model ran "
                  "and printed the same lines, per class of edit:")
            for what, (n, built, ran, refused_timed, same) in sorted(per_class.items()):
                print(f"  {what}: {n} / {built} / {ran} / {refused_timed} / {same}")
            for line, count in sorted(timed_refusals.items(), key=lambda x: -x[1]):
                print(f"  timed road refused {count}x: {line}")
            both = sum(f[4] for f in per_class.values())
            print(f"accepted for both roads and the same lines: {both}")
        print(f"accepted designs that fail to build{' or run' if self.args.semantic else ''}: "
              f"{len(failures)} of {len(accepted)} (kept in {self.out})")
        if dorvik_faults:
            print(f"dorvik faults: {dorvik_faults} (kept in {self.out / 'dorvik_faults'})")
        return 1 if failures or dorvik_faults else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="build directory (dorvik, design_mutate)")
    parser.add_argument("-n", "--accepted", type=int, default=200, help="accepted designs to build")
    parser.add_argument("-j", "--jobs", type=int, default=2, help="parallel runs")
    parser.add_argument("--seed", type=int, default=1, help="seed of the first mutant")
    parser.add_argument("--attempts", type=int, default=5000, help="mutants tried at most")
    parser.add_argument("--out", default="design_mutants", help="where failing designs are kept")
    parser.add_argument("--semantic", action="store_true",
                        help="edits a user makes instead of structural mutations; also runs each model")
    parser.add_argument("--names-and-order", action="store_true",
                        help="with --semantic: only renames and element reordering")
    sys.exit(Bench(parser.parse_args()).main())


if __name__ == "__main__":
    main()
