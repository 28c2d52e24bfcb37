#!/usr/bin/env python3
"""The kept fuzz corpus through the real dorvik: the designs it accepts build.

Each design file is copied into a folder of its own with a stub source for
every process it names (the process's entry, `int <process>(void)`, in its
first C file; its other C files and its headers hold nothing that matters)
and dorvik generates its functional model. dorvik must end with status 0 or
1 (1 with an "ERROR:" line); every accepted design of the sample must build
with its Makefile and its simulator must end with status 0, since the stub
processes return at once. dorvik and the simulator run under a limit only a
hang reaches; make runs without one (a build takes what the machine gives).

  corpus_builds.py DORVIK DB_ROOT SAMPLE FILE|DIRECTORY...

SAMPLE is the number of accepted designs that are built, picked by their
text's hash so that a corpus gives the same sample each time; 0 builds every
accepted design.
"""
import concurrent.futures
import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

DORVIK_TIMEOUT = 600
RUN_TIMEOUT = 600

TAG = re.compile(r"<(/?)([A-Za-z_]\w*)((?:[^>\"]|\"[^\"]*\")*?)(/?)>")
ATTRIBUTE = re.compile(r"([A-Za-z_]\w*)\s*=\s*\"([^\"]*)\"")


def processes(text):
    """(PE, process, C files, header files) of every process, as the
    design's text lists them."""
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    found, pe = [], None
    for tag in TAG.finditer(text):
        closing, kind, attributes, empty = tag.groups()
        values = dict(ATTRIBUTE.findall(attributes))
        if kind == "PE" and not closing:
            pe = values.get("name")
        elif kind == "PE" and closing:
            pe = None
        elif kind == "LEAF" and not closing and pe is not None and "name" in values:
            found.append((pe, values["name"], values.get("cfiles", "").split(),
                          values.get("hfiles", "").split()))
    return found


def plain_path(name):
    """A relative file name that stays below its folder."""
    parts = name.split("/")
    return name and not name.startswith("/") and all(p not in ("", ".", "..") for p in parts)


def write_file(path, text):
    """Writes what a name allows: a name too long for the file system, or
    one whose folder is a file or one holding a NUL, gets no stub (dorvik
    then says so)."""
    try:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    except (OSError, ValueError):
        pass


def write_stubs(folder, text):
    # The sources lie below "<design name>_srcs".
    design = next((dict(ATTRIBUTE.findall(t.group(3))) for t in TAG.finditer(text)
                   if t.group(2) == "DESIGN" and not t.group(1)), {})
    name = design.get("name", "row")
    if not plain_path(name) or "/" in name:
        return
    sources = folder / f"{name}_srcs"
    for pe, leaf, cfiles, hfiles in processes(text):
        if not (plain_path(pe) and plain_path(leaf)) or "/" in pe + leaf:
            continue
        base = sources / pe / leaf
        for index, name in enumerate(cfiles):
            if not plain_path(name):
                continue
            # C++ too: a design may have its C compiled as C++.
            write_file(base / "c_files" / name,
                       f'#ifdef __cplusplus\nextern "C"\n#endif\nint {leaf}(void) {{ return 0; }}\n'
                       if index == 0 else "typedef int stub_unit;\n")
        for name in hfiles:
            if plain_path(name):
                write_file(base / "h_files" / name, "")


def run(argv, cwd, env, timeout):
    """(status, output); status None on timeout."""
    try:
        done = subprocess.run(argv, cwd=cwd, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=timeout, check=False)
        return done.returncode, done.stdout.decode(errors="replace")
    except subprocess.TimeoutExpired as expired:
        return None, (expired.stdout or b"").decode(errors="replace")


def inputs(args):
    for arg in map(pathlib.Path, args):
        if arg.is_dir():
            yield from sorted(p for p in arg.iterdir() if p.is_file())
        else:
            yield arg


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__.strip().splitlines()[-6].strip())
    dorvik, db = (str(pathlib.Path(a).resolve()) for a in sys.argv[1:3])
    sample = int(sys.argv[3])
    env = dict(os.environ, KIV_DB_ROOT=db, KIV_SYSTEMC=os.environ.get("KIV_SYSTEMC", "/usr"),
               SYSTEMC_DISABLE_COPYRIGHT_MESSAGE="1")
    work = pathlib.Path(tempfile.mkdtemp(prefix="corpus_builds."))
    failures, accepted, refused = [], [], 0
    try:
        for index, file in enumerate(inputs(sys.argv[4:])):
            data = file.read_bytes()
            folder = work / f"{index:04d}"
            folder.mkdir()
            (folder / "row.vyt").write_bytes(data)
            write_stubs(folder, data.decode(errors="replace"))
            status, out = run([dorvik, "row.vyt"], folder, env, DORVIK_TIMEOUT)
            if status == 0:
                accepted.append((hashlib.sha1(data).hexdigest(), file, folder))
            elif status == 1 and "ERROR:" in out:
                refused += 1
                if os.environ.get("VERBOSE"):
                    print(f"{file}: " + next(l for l in out.splitlines() if "ERROR:" in l))
                shutil.rmtree(folder)
            else:
                what = "timed out" if status is None else f"ended with status {status}"
                failures.append(f"{file}: dorvik {what}" + (f" without an ERROR line" if status == 1
                                                            else "") + f"\n{out[-2000:]}")
        accepted.sort()
        chosen = accepted if sample == 0 else accepted[:sample]

        def build(row):
            _, file, folder = row
            models = list(folder.glob("*_functional_TLM"))
            if len(models) != 1:
                return f"{file}: accepted, but no one model directory: {models}"
            model = models[0]
            status, out = run(["make"], model, env, None)
            if status != 0:
                return f"{file}: accepted, but make ended with status {status}\n{out[-3000:]}"
            status, out = run(["./tlm"], model, env, RUN_TIMEOUT)
            if status != 0:
                what = "timed out" if status is None else f"ended with status {status}"
                return f"{file}: accepted and built, but its simulator {what}\n{out[-2000:]}"
            return None

        with concurrent.futures.ThreadPoolExecutor(min(4, os.cpu_count() or 1)) as pool:
            failures += [f for f in pool.map(build, chosen) if f]
    finally:
        shutil.rmtree(work)
    for failure in failures:
        print("FAIL " + failure)
    print(f"corpus: {len(accepted)} accepted, {refused} refused; {len(chosen)} accepted built "
          f"and run; {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
