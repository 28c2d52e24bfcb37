"""Design files: saving, loading and exporting a design with its source tree
and working copy, and what each failure leaves behind."""
import os
import pathlib
import re
import shutil
import subprocess
import tarfile
import tempfile

import pytest

from conftest import PyRunner

VERSION_LINE = "<!-- KIV API Version:0.1.0b -->\n"


def api_lines(out):
    """The scenario's own lines, without the design reader's diagnostics."""
    return [line for line in out.splitlines() if not line.startswith(("ERROR", "SCANNER ERROR"))]

# A design whose process p1 on the processor cpu has a C file and a header,
# each a link to the user's file in src.
HELPERS = """
def sources(where):
    os.makedirs(where + "/src", exist_ok=True)
    open(where + "/src/main.c", "w").write("int main(void) { return 0; }\\n")
    open(where + "/src/x.h", "w").write("#define X 1\\n")

def design_with_sources(where):
    sources(where)
    d, cpu = design_with_cpu()
    assert k.pe_addProc(cpu, "p1") == 0
    p1 = k.pe_getProc(cpu, "p1")
    assert k.proc_add_cfiles(p1, chars(where + "/src/main.c")) == 0
    assert k.proc_add_hfiles(p1, chars(where + "/src/x.h")) == 0
    return d

def listing(top):
    \"\"\"Every path below top, relative, with links marked.\"\"\"
    found = []
    for root, dirs, files in os.walk(top):
        for name in sorted(dirs + files):
            path = os.path.join(root, name)
            found.append(os.path.relpath(path, top) + ("@" if os.path.islink(path) else ""))
    return sorted(found)

def state(d):
    \"\"\"What a failed call must leave as it was.\"\"\"
    return (k.design_get_design_name(d), [k.pe_get_name(p) for p in items(k.design_getPEList(d), "kivPEList")],
            os.getcwd(), listing(os.getcwd()))
"""


def test_save_and_round_trip(run_py, tmp_path):
    where = tmp_path / "w"
    where.mkdir()
    out = run_py(f"""
        where = {str(where)!r}
        d = design_with_sources(where)
        untitled = os.getcwd()
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        print(k.design_get_design_name(d), os.getcwd() == where + "/.tmp_x_srcs", os.path.exists(untitled))
        print(listing(where + "/x_srcs") == listing(where + "/.tmp_x_srcs"), listing(where + "/x_srcs"))
        # A relative name resolves against the current directory, the working copy.
        assert k.design_saveToDisk(d, "../y.vyt") == 0
        print(k.design_get_design_name(d), os.getcwd() == where + "/.tmp_y_srcs",
              os.path.exists(where + "/.tmp_x_srcs"), os.path.exists(where + "/x.vyt"))
        # A base name up to the last dot.
        assert k.design_saveToDisk(d, where + "/a.b.vyt") == 0
        print(k.design_get_design_name(d), sorted(n for n in os.listdir(where) if "a.b" in n))
        e = k.new_design()
        assert k.design_loadFromDisk(e, where + "/y.vyt") == 0
        print(os.getcwd() == where + "/.tmp_y_srcs", listing(os.getcwd()) == listing(where + "/y_srcs"))
        k.design_dump_everything(e)
        assert k.design_saveToDisk(e, where + "/y.vyt") == 0
        """, helpers=HELPERS)
    assert out.splitlines() == [
        "x True False",
        "True ['cpu', 'cpu/p1', 'cpu/p1/c_files', 'cpu/p1/c_files/main.c@', 'cpu/p1/h_files', "
        "'cpu/p1/h_files/x.h@', 'cpu/p1/v_files']",
        "y True False True",
        "a.b ['.tmp_a.b_srcs', 'a.b.vyt', 'a.b_srcs']",
        "True True",
        "pe:: cpu",
        "proc:: p1",
    ]
    text = (where / "x.vyt").read_text()
    assert text.startswith(VERSION_LINE)
    assert '<DESIGN name = "x" board = "DEVBOARD">' in text
    check = subprocess.run([os.environ["KIV_READCHECK"], "vyt", str(where / "x.vyt")],
                           capture_output=True, text=True)
    assert check.returncode == 0, check.stderr
    assert text == VERSION_LINE + check.stdout
    # Saved, loaded and saved again: the same bytes.
    assert (where / "y.vyt").read_text() == text.replace('name = "x"', 'name = "y"')


# Files that do not load, with their result and messages.
LOAD_CASES = [
    ("missing", None, 1, ["Error: 1"]),
    ("a_directory", None, 1, ["Error: 1", "{w}/bad/a_directory.vyt: not a regular file"]),
    # A pipe would block the reader: refused at once.
    ("a_pipe", None, 1, ["Error: 1", "{w}/bad/a_pipe.vyt: not a regular file"]),
    ("no_version", '<DESIGN name = "n">\n</DESIGN>\n', 13, ["Invalid vyt file"]),
    ("other_version", '<!-- KIV API Version:0.2 -->\n<DESIGN name = "n">\n</DESIGN>\n', 40,
     ["Wrong vyt version"]),
    ("no_blank_before_end", '<!-- KIV API Version:0.1.0b-->\n<DESIGN name = "n">\n</DESIGN>\n', 40,
     ["Wrong vyt version"]),
    # Only 39 characters of the first line count: its "-->" lies beyond them.
    ("long_line", '<!-- KIV API Version:0.1.0b            -->\n<DESIGN name = "n">\n</DESIGN>\n', 13,
     ["Invalid vyt file"]),
    ("syntax", VERSION_LINE + '<DESIGN name = "n">\n<PE name = "p">\n</DESIGN>\n', 13, ["Invalid vyt file"]),
    ("stray_owner", VERSION_LINE + '<DESIGN name = "n">\n\t<CONN pe = "ghost" port = "p0"/>\n</DESIGN>\n',
     13, ["Invalid vyt file", 'CONN of "ghost" port "p0": the owner is neither a PE nor a transducer']),
    ("role", VERSION_LINE + '<DESIGN name = "n">\n\t<PE name = "cpu">\n\t</PE>\n'
     '\t<CONN pe = "cpu" port = "p0" peRole = "X"/>\n</DESIGN>\n',
     13, ["Invalid vyt file", 'CONN of "cpu" port "p0": the role "X" is not M, S or MS']),
    ("port_twice", VERSION_LINE + '<DESIGN name = "n">\n\t<PE name = "cpu">\n\t</PE>\n'
     '\t<CONN pe = "cpu" port = "p0"/>\n\t<CONN pe = "cpu" port = "p0"/>\n</DESIGN>\n',
     13, ["Invalid vyt file", 'CONN of "cpu" port "p0": the owner has a port of that name already']),
    ("pe_name", VERSION_LINE + '<DESIGN name = "n">\n\t<PE name = "../up">\n\t</PE>\n</DESIGN>\n',
     13, ["Invalid vyt file", 'PE "../up": the name is not a C identifier']),
    # A source name that climbs out of the source tree, or that make would read
    # as more than a name.
    ("cfiles_climb", VERSION_LINE + '<DESIGN name = "n">\n\t<PE name = "cpu">\n'
     '\t\t<LEAF name = "p" cfiles = " ../../x.c">\n\t\t</LEAF>\n\t</PE>\n</DESIGN>\n',
     13, ["Invalid vyt file", 'LEAF "p" of PE "cpu", attribute cfiles: "../../x.c" is not a plain file name']),
    ("hfiles_dollar", VERSION_LINE + '<DESIGN name = "n">\n\t<PE name = "cpu">\n'
     '\t\t<LEAF name = "p" cfiles = "p.c" hfiles = "$(id).h">\n\t\t</LEAF>\n\t</PE>\n</DESIGN>\n',
     13, ["Invalid vyt file", 'LEAF "p" of PE "cpu", attribute hfiles: "$(id).h" is not a plain file name']),
    ("hier_leaf", VERSION_LINE + '<DESIGN name = "n">\n\t<PE name = "cpu">\n\t\t<HIER>\n'
     '\t\t\t<LEAF name = "a b">\n\t\t\t</LEAF>\n\t\t</HIER>\n\t</PE>\n</DESIGN>\n',
     13, ["Invalid vyt file", 'LEAF "a b" of PE "cpu": the name is not a C identifier']),
]


def test_loads_that_fail_change_nothing(run_py, tmp_path):
    where = tmp_path / "w"
    (where / "bad").mkdir(parents=True)
    (where / "bad" / "a_directory.vyt").mkdir()
    os.mkfifo(where / "bad" / "a_pipe.vyt")
    for name, content, _, _ in LOAD_CASES:
        if content is not None:
            (where / "bad" / (name + ".vyt")).write_text(content)
    cases = [(name, code, msgs) for name, _, code, msgs in LOAD_CASES]
    out = run_py(f"""
        where = {str(where)!r}
        d = design_with_sources(where)
        assert k.design_saveToDisk(d, where + "/open.vyt") == 0
        before = state(d)
        print(k.design_loadFromDisk(d, None), messages(d), state(d) == before)
        for name, code, msgs in {cases!r}:
            got = k.design_loadFromDisk(d, where + "/bad/" + name + ".vyt")
            msgs = [m.replace("{{w}}", where) for m in msgs]
            assert (got, messages(d)) == (code, msgs), (name, got, messages(d))
            assert state(d) == before, name
            assert not os.path.exists(where + "/bad/.tmp_" + name + "_srcs"), name
        # A broken reload of the open design's own file keeps its working copy.
        open(where + "/open.vyt", "a").write("<PE>\\n")
        print(k.design_loadFromDisk(d, where + "/open.vyt"), state(d) == before)
        """, helpers=HELPERS)
    assert api_lines(out) == ["2 ['Invalid filename'] True", "13 True"]


# Parts taken away from the source tree x_srcs, and the missing items.
MISSING_CASES = [
    ("header", "rm x_srcs/cpu/p1/h_files/x.h", ["{w}/x_srcs/cpu/p1/h_files/x.h"]),
    ("c_file", "rm x_srcs/cpu/p1/c_files/main.c", ["{w}/x_srcs/cpu/p1/c_files/main.c"]),
    ("dangling", "ln -sf {w}/nowhere.c x_srcs/cpu/p1/c_files/main.c", ["{w}/x_srcs/cpu/p1/c_files/main.c"]),
    ("v_files", "rm -r x_srcs/cpu/p1/v_files", ["v files"]),
    ("c_files", "rm -r x_srcs/cpu/p1/c_files", ["c files"]),
    ("process", "rm -r x_srcs/cpu/p1", ["p1"]),
    ("pe", "rm -r x_srcs/cpu", ["cpu"]),
    ("tree", "rm -r x_srcs", []),
]


@pytest.mark.parametrize("name,damage,missing", MISSING_CASES, ids=[c[0] for c in MISSING_CASES])
def test_missing_sources_leave_the_design_open(run_py, tmp_path, name, damage, missing):
    where = tmp_path / "w"
    where.mkdir()
    run_py(f"""
        where = {str(where)!r}
        d = design_with_sources(where)
        p1 = k.pe_getProc(k.design_getPE(d, "cpu"), "p1")
        open(where + "/src/top.v", "w").write("module top; endmodule\\n")
        assert k.proc_add_vfiles(p1, chars(where + "/src/top.v")) == 0
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        """, helpers=HELPERS)
    subprocess.run(damage.format(w=where), shell=True, cwd=where, check=True)
    out = run_py(f"""
        where = {str(where)!r}
        d = k.new_design()
        print(k.design_loadFromDisk(d, where + "/x.vyt"))
        print(repr(messages(d)[0]), len(messages(d)))
        print(os.getcwd() == where + "/.tmp_x_srcs", k.design_get_design_name(d),
              k.proc_get_proc_name(k.pe_getProc(k.design_getPE(d, "cpu"), "p1")))
        tree = listing(where + "/x_srcs") if os.path.isdir(where + "/x_srcs") else []
        print(listing(os.getcwd()) == [n for n in tree])
        print(repr(open(where + "/.tmp_kiv_error").read()))
        """, helpers=HELPERS)
    text = "File missing:\n" + "".join(m.format(w=where) + "\n" for m in missing)
    assert out.splitlines() == ["60", repr(text) + " 1", "True x p1", "True", "''"]


def test_save_failures_change_nothing(run_py, tmp_path):
    where = tmp_path / "w"
    where.mkdir()
    out = run_py(f"""
        where = {str(where)!r}
        d = design_with_sources(where)
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        saved = open(where + "/x.vyt").read()
        before = state(d)
        # The source tree cannot be made: a file has its name.
        open(where + "/y_srcs", "w").close()
        print(k.design_saveToDisk(d, where + "/y.vyt"), messages(d), state(d) == before,
              sorted(os.listdir(where)))
        # A value the design file cannot hold is refused when set.
        print(k.design_set_tlm_sim_options(d, 'run "fast"'), k.design_saveToDisk(d, where + "/x.vyt"),
              state(d) == before, open(where + "/x.vyt").read() == saved)
        for bad in ['/q"uote.vyt', "/tab\\t.vyt", "/"]:
            print(k.design_saveToDisk(d, where + bad), messages(d), state(d) == before)
        print(sorted(os.listdir(where)))
        """, helpers=HELPERS)
    assert api_lines(out) == [
        "55 ['Cannot save file'] True ['.tmp_x_srcs', 'src', 'x.vyt', 'x_srcs', 'y_srcs']",
        "14 0 True True",
        "2 ['Invalid filename'] True",
        "2 ['Invalid filename'] True",
        "2 ['Invalid filename'] True",
        "['.tmp_x_srcs', 'src', 'x.vyt', 'x_srcs', 'y_srcs']",
    ]


@pytest.fixture
def nobody_py(monkeypatch):
    """A runner whose scenarios run as uid 65534 when the tests run as root,
    so that permissions hold; its directories belong to that user. That user
    loads a copy of the module: the build tree may lie in a folder only root
    may enter."""
    base = pathlib.Path(tempfile.mkdtemp())
    os.chmod(base, 0o755)
    module = pathlib.Path(tempfile.mkdtemp())
    os.chmod(module, 0o755)
    runner = PyRunner(base)
    if os.getuid() == 0:
        if shutil.which("setpriv") is None:
            pytest.skip("setpriv is needed to test permissions as root")
        for path in (base, runner.home, runner.cwd):
            os.chown(path, 65534, 65534)
        built = pathlib.Path(os.environ["KIVXML_MODULE_DIR"])
        for part in [built / "kivxml.py", *built.glob("_kivxml*.so")]:
            shutil.copy(part, module)
        monkeypatch.setenv("KIVXML_MODULE_DIR", str(module))
        runner.prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
    yield runner
    for root, dirs, _ in os.walk(base):
        for name in dirs:
            os.chmod(os.path.join(root, name), 0o755)
    shutil.rmtree(base, ignore_errors=True)
    shutil.rmtree(module, ignore_errors=True)


def test_permissions(nobody_py):
    where = nobody_py.tmp
    out = nobody_py(f"""
        where = {str(where)!r}
        d = design_with_sources(where)
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        before = state(d)
        # A design file the user may not write.
        os.chmod(where + "/x.vyt", 0o444)
        print(k.design_saveToDisk(d, where + "/x.vyt"), messages(d), state(d) == before)
        os.chmod(where + "/x.vyt", 0o644)
        # A directory the user may not write: no save, no load.
        os.mkdir(where + "/locked")
        assert k.design_saveToDisk(d, where + "/locked/z.vyt") == 0
        e = k.new_design()
        assert k.design_loadFromDisk(e, where + "/x.vyt") == 0
        os.chmod(where + "/locked", 0o555)
        e_before = state(e)
        print(k.design_saveToDisk(e, where + "/locked/w.vyt"), messages(e), state(e) == e_before)
        print(k.design_loadFromDisk(e, where + "/locked/z.vyt"), messages(e), state(e) == e_before)
        print(sorted(os.listdir(where + "/locked")))
        # An empty working copy, claimed by no design, is there already.
        os.chmod(where + "/locked", 0o755)
        v = k.new_design()
        assert k.design_saveToDisk(v, where + "/locked/v.vyt") == 0
        k.delete_design(v)
        os.chmod(where + "/locked", 0o555)
        e_before = state(e)
        print(os.listdir(where + "/locked/.tmp_v_srcs"), k.design_loadFromDisk(e, where + "/locked/v.vyt"),
              messages(e), state(e) == e_before)
        """, helpers=HELPERS)
    assert out.splitlines() == [
        "55 ['Cannot save file'] True",
        "55 ['Cannot save file'] True",
        "61 ['User does not have write permissions in this directory'] True",
        "['.tmp_z_srcs', 'z.vyt', 'z_srcs']",
        "[] 61 ['User does not have write permissions in this directory'] True",
    ]


def test_save_keeps_a_source_placed_in_the_source_tree(run_py, tmp_path):
    # The user writes a file into the design's own source tree and lists
    # it: the save copies the link to it over the file itself.
    where = str(tmp_path)
    out = run_py(f"""
        where = {where!r}
        d = design_with_sources(where)
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        extra = where + "/x_srcs/cpu/p1/c_files/extra.c"
        open(extra, "w").write("int extra;\\n")
        p1 = k.pe_getProc(k.design_getPE(d, "cpu"), "p1")
        print(k.proc_add_cfiles(p1, chars(extra)))
        print(k.design_saveToDisk(d, where + "/x.vyt"), os.path.islink(extra), open(extra).read().strip())
        again = k.new_design()
        print(k.design_loadFromDisk(again, where + "/x.vyt"), items(k.proc_get_cfiles(
            k.pe_getProc(k.design_getPE(again, "cpu"), "p1"))))
        """, helpers=HELPERS)
    assert api_lines(out) == ["0", "0 False int extra;", "0 ['main.c', 'extra.c']"]


def fault_env(**settings):
    """The environment of a run under the fault preload (tests/dorvik/rename_fault.c)."""
    fault = os.environ.get("KIV_RENAME_FAULT")
    if not fault:
        pytest.fail("KIV_RENAME_FAULT is not set: run the Python tests through ctest")
    return dict(settings, LD_PRELOAD=" ".join(filter(None, [os.environ.get("KIVXML_PRELOAD"), fault])))


def test_killed_save_leaves_the_file_and_removes_no_file_of_the_user(run_py, tmp_path):
    # A save killed as it puts the design file in place leaves the file as
    # it was and nothing beside it; files of the user named like a save's
    # temporaries stay through the next save and the next load.
    where = str(tmp_path)
    killing = fault_env(DORVIK_FAULT_FILE="/x.vyt", DORVIK_FAULT_SIGNAL="9")
    others = ["x.vyt.backup", "x.vyt.saving.", "x.vyt.saving.1234567", "y.vyt.saving.ABC123",
              "x.vyt.saving.abc123", "x.vyt.saving.backup", "mine.vyt.saving.v1-old"]
    for name in others:
        (tmp_path / name).write_text("kept")
    save = f"k.design_saveToDisk(design_with_sources({where!r}), {where!r} + '/x.vyt')"

    def beside():
        return sorted(n for n in os.listdir(where) if ".vyt" in n)

    def killed_save():
        before = beside()
        killed = run_py.start(save, extra_env=killing, helpers=HELPERS)
        assert killed.returncode == -9, killed.stdout
        assert beside() == before

    killed_save()
    assert api_lines(run_py(f"print({save})", helpers=HELPERS)) == ["0"]
    assert beside() == sorted(others + ["x.vyt"])
    saved = (tmp_path / "x.vyt").read_text()
    killed_save()
    assert (tmp_path / "x.vyt").read_text() == saved
    load = f"k.design_loadFromDisk(k.new_design(), {where!r} + '/x.vyt')"
    assert api_lines(run_py(f"print({load})", helpers=HELPERS)) == ["0"]
    assert beside() == sorted(others + ["x.vyt"])
    assert all((tmp_path / name).read_text() == "kept" for name in others)


# A save killed just as it replaced an entry of the source tree (a link
# to the user's source; a source the user placed in the tree, which the
# working copy holds as a copy after a load): the tree stays whole.
KILLED_SOURCE_CASES = [
    ("link", "/x_srcs/cpu/p1/c_files/main.c"),
    ("file", "/x_srcs/cpu/p1/c_files/extra.c"),
]


@pytest.mark.parametrize("name,entry", KILLED_SOURCE_CASES, ids=[c[0] for c in KILLED_SOURCE_CASES])
def test_killed_save_keeps_the_source_tree(run_py, tmp_path, name, entry):
    where = str(tmp_path)
    run_py(f"""
        where = {where!r}
        d = design_with_sources(where)
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        extra = where + "/x_srcs/cpu/p1/c_files/extra.c"
        open(extra, "w").write("int extra;\\n")
        assert k.proc_add_cfiles(k.pe_getProc(k.design_getPE(d, "cpu"), "p1"), chars(extra)) == 0
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        """, helpers=HELPERS)
    killing = fault_env(DORVIK_FAULT_FILE=entry, DORVIK_FAULT_SIGNAL="9", DORVIK_FAULT_UNLINK="1",
                        DORVIK_FAULT_AFTER="1")
    killed = run_py.start(f"""
        d = k.new_design()
        assert k.design_loadFromDisk(d, {where!r} + "/x.vyt") == 0
        k.design_saveToDisk(d, {where!r} + "/x.vyt")
        """, extra_env=killing, helpers=HELPERS)
    assert killed.returncode == -9, killed.stdout
    out = run_py(f"""
        d = k.new_design()
        print(k.design_loadFromDisk(d, {where!r} + "/x.vyt"), messages(d))
        print(k.design_saveToDisk(d, {where!r} + "/x.vyt"))
        """, helpers=HELPERS)
    assert api_lines(out) == ["0 []", "0"]
    c_files = tmp_path / "x_srcs" / "cpu" / "p1" / "c_files"
    assert (c_files / "extra.c").read_text() == "int extra;\n"
    assert os.readlink(c_files / "main.c") == where + "/src/main.c"


def test_export(run_py, tmp_path):
    where = tmp_path / "w"
    where.mkdir()
    out = run_py(f"""
        where = {str(where)!r}
        d = design_with_sources(where)
        print(k.design_exportDesign(d, where + "/never.tbz"), messages(d), os.path.exists(where + "/never.tbz"))
        print(k.design_exportDesign(d, None), messages(d))
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        print(k.design_exportDesign(d, where + "/x.tar"), os.path.exists(where + "/x.tbz"),
              "x_srcs/cpu/p1/c_files/main.c" in open(where + "/.tmp_tar_log").read())
        # tar fails (a member is gone) or cannot start: the older archive stays.
        os.rename(where + "/x.vyt", where + "/x.kept")
        print(k.design_exportDesign(d, where + "/x.tbz"), messages(d))
        os.rename(where + "/x.kept", where + "/x.vyt")
        path = os.environ["PATH"]
        os.environ["PATH"] = "/nonexistent"
        print(k.design_exportDesign(d, where + "/x.tbz"), messages(d))
        os.environ["PATH"] = path
        print(sorted(n for n in os.listdir(where) if "tbz" in n))
        """, helpers=HELPERS)
    assert out.splitlines() == [
        "55 ['Cannot save file'] False",
        "2 ['Invalid filename']",
        "0 True True",
        "55 ['Cannot save file']",
        "55 ['Cannot save file']",
        "['x.tbz']",
    ]
    with tarfile.open(where / "x.tbz", "r:bz2") as archive:
        members = {m.name: m for m in archive.getmembers()}
    listed = subprocess.run(["tar", "-tjf", str(where / "x.tbz")], capture_output=True, text=True,
                            check=True).stdout.split()
    assert sorted(name.rstrip("/") for name in listed) == sorted(members)
    assert sorted(n for n, m in members.items() if m.isfile()) == [
        "x.vyt", "x_srcs/cpu/p1/c_files/main.c", "x_srcs/cpu/p1/h_files/x.h"]
    assert all(m.isfile() or m.isdir() for m in members.values())


HOSTILE = ["x$(touch PWNED)", "-rf", "a b;c", "it's", "`touch PWNED`", "--help"]


def test_hostile_names_are_used_verbatim(run_py, tmp_path):
    where = tmp_path / "w"
    where.mkdir()
    out = run_py(f"""
        where = {str(where)!r}
        for name in {HOSTILE!r}:
            d = design_with_sources(where)
            path = where + "/" + name
            e = k.new_design()
            print(k.design_saveToDisk(d, path + ".vyt"), k.design_loadFromDisk(e, path + ".vyt"),
                  k.design_get_design_name(e), k.design_exportDesign(e, path + ".tbz"),
                  # d works in .tmp_<name>_srcs: e in a copy of its own.
                  os.getcwd() == where + "/.tmp_" + name + ".1_srcs")
            k.delete_design(d)
            k.delete_design(e)
        """, helpers=HELPERS)
    assert out.splitlines() == [f"0 0 {name} 0 True" for name in HOSTILE]
    for name in HOSTILE:
        assert (where / (name + "_srcs") / "cpu" / "p1" / "c_files" / "main.c").exists()
        with tarfile.open(where / (name + ".tbz"), "r:bz2") as archive:
            assert name + ".vyt" in archive.getnames()
    found = [p for p in tmp_path.rglob("PWNED*")]
    assert found == []


def test_channels_and_routes_come_back(run_py, tmp_path):
    where = tmp_path / "w"
    where.mkdir()
    out = run_py(f"""
        where = {str(where)!r}
        d = k.new_design()
        for bus in ("b0", "b1"):
            assert k.design_addBus(d, bus, "AMBA", "AHB") == 0
        assert k.design_addTX(d, "T", 2) == 0
        t = k.design_getTX(d, "T")
        for pe, bus, role in (("W", "b0", "M"), ("R", "b1", "S")):
            assert k.design_addPE(d, pe, "PROCESSOR", "SOFTCPU", False) == 0
            assert k.pe_addPort(k.design_getPE(d, pe), pe + "_port") == 0
            assert k.design_addConn(d, pe, pe + "_port", role, bus) == 0
            assert k.pe_addProc(k.design_getPE(d, pe), pe.lower()) == 0
        for port, bus, role in (("T_if1", "b0", "S"), ("T_if2", "b1", "M")):
            assert k.tx_addPort(t, port) == 0
            assert k.design_addConn(d, "T", port, role, bus) == 0
        assert k.design_addChp2p(d, "c", "W", "w", "R", "r", k.KIV_UNIDIRECTIONAL) == 0
        route = k.new_route("rt", "W", "R", chars("b0", "b1"), chars("T"))
        routes = k.new_kivRouteList()
        k.kivRouteList_append(routes, route)
        assert k.design_setChp2pRoute(d, "c", routes) == 0
        k.design_dump_everything(d)
        assert k.design_saveToDisk(d, where + "/x.vyt") == 0
        saved = open(where + "/x.vyt").read()
        e = k.new_design()
        assert k.design_loadFromDisk(e, where + "/x.vyt") == 0
        k.design_dump_everything(e)
        assert k.design_saveToDisk(e, where + "/x.vyt") == 0
        print(open(where + "/x.vyt").read() == saved, "CHP2P" in saved, "ROUTE" in saved)
        # The loaded objects are the design's own: deleting the channel takes
        # its route and the bus and transducer entries with it.
        assert k.design_delChp2p(e, "c") == 0
        print(items(k.design_getChp2pList(e), "kivChp2pList"), items(k.design_getRouteList(e), "kivRouteList"))
        """)
    first = out.splitlines()[:9]
    assert first == ["pe:: W", "proc:: w", "pe:: R", "proc:: r", "bus:: b0", "bus:: b1",
                     "conn:: W to b0", "conn:: R to b1", "conn:: T to b0"]
    dumps = out.splitlines()[:-2]
    assert dumps[:len(dumps) // 2] == dumps[len(dumps) // 2:]
    assert "chp2p:: c" in dumps and "route:: rt" in dumps
    assert out.splitlines()[-2:] == ["True True True", "[] []"]
