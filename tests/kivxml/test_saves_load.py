"""A save answers 0 only for a design file that loads: option values the
file cannot hold are refused when set, a source file is linked only when it
exists, and a design's working copy beside its file is its own while it is
open (a load or a save of another design, in this interpreter or another,
leaves it be)."""
import subprocess
import sys

import pytest

from conftest import END_MARKER, PRELUDE, setting
from test_files import HELPERS, api_lines

OPTIONS = ["global_file", "board_type", "tlm_compile_options", "tlm_link_options",
           "tlm_sim_options", "tlm_postsim_cmd"]
# The attribute each option is stored in, as the message names it.
ATTRIBUTES = {"global_file": "file", "board_type": "board"}


@pytest.mark.parametrize("option", OPTIONS)
def test_an_option_value_with_a_double_quote_is_refused(run_py, tmp_path, option):
    where = str(tmp_path)
    out = run_py(f"""
        d = k.new_design()
        print(k.design_set_{option}(d, "-Dkept"))
        print(k.design_set_{option}(d, 'run "fast"'), messages(d), k.design_get_{option}(d))
        print(k.design_saveToDisk(d, {where!r} + "/x.vyt"))
        again = k.new_design()
        print(k.design_loadFromDisk(again, {where!r} + "/x.vyt"), k.design_get_{option}(again))
        """)
    attribute = ATTRIBUTES.get(option, option)
    assert out.splitlines() == [
        "0",
        f"14 ['Error: 14', 'Invalid value for {attribute}: contains a double quote'] -Dkept",
        "0",
        "0 -Dkept",
    ]


@pytest.mark.parametrize("kind", ["cfiles", "hfiles", "vfiles"])
@pytest.mark.parametrize("entries, code, listed", [
    # One path of an entry missing: nothing is listed or linked.
    (["/src/main.c /src/gone.c"], 60, []),
    (["/src/main.c", "/src/gone.c"], 60, []),
    # A link that leads nowhere is no file either.
    (["/src/dangling.c"], 60, []),
    (["/src/main.c"], 0, ["main.c"]),
])
def test_a_source_that_does_not_exist_is_not_linked(run_py, tmp_path, kind, entries, code, listed):
    where = str(tmp_path / "w")
    out = run_py(f"""
        where = {where!r}
        sources(where)
        os.symlink(where + "/src/nothing.c", where + "/src/dangling.c")
        d, cpu = design_with_cpu()
        assert k.pe_addProc(cpu, "p1") == 0
        p1 = k.pe_getProc(cpu, "p1")
        entries = [" ".join(where + w for w in e.split()) for e in {entries!r}]
        code = k.proc_add_{kind}(p1, chars(*entries))
        said = [m.replace(where, "") for m in messages(d)]
        print(code, said, items(k.proc_get_{kind}(p1)))
        links = os.getcwd() + "/cpu/p1/" + {kind[0] + "_files"!r}
        print(sorted(os.listdir(links)) if os.path.isdir(links) else [])
        print(k.design_saveToDisk(d, where + "/x.vyt"), k.design_loadFromDisk(k.new_design(), where + "/x.vyt"))
        """, helpers=HELPERS)
    missing = [e.split()[-1] for e in entries if "gone" in e or "dangling" in e]
    said = [f"File missing:\n" + "".join(m + "\n" for m in missing)] if code else []
    assert out.splitlines() == [
        f"{code} {said} {listed or None}",
        f"{listed}",
        "0 0",
    ]


HOLDER = """
where = os.environ["WHERE"]
d = k.new_design()
print("holder load", k.design_loadFromDisk(d, where + "/x.vyt"), flush=True)
sys.stdin.readline()  # the other interpreter has loaded and saved
print("holder addPE", k.design_addPE(d, "late", "ARM"))
print("holder save", k.design_saveToDisk(d, where + "/x.vyt"))
"""


def saved_design(run_py, where):
    run_py(f"""
        d = design_with_sources({where!r})
        assert k.design_saveToDisk(d, {where!r} + "/x.vyt") == 0
        """, helpers=HELPERS)


def loads(run_py, where):
    """The answer of loading x.vyt in a fresh interpreter and its PEs."""
    return run_py(f"""
        d = k.new_design()
        print(k.design_loadFromDisk(d, {where!r} + "/x.vyt"),
              sorted(k.pe_get_name(p) for p in items(k.design_getPEList(d), "kivPEList")))
        """).strip()


def test_a_load_in_another_interpreter_leaves_the_working_copy_be(run_py, tmp_path):
    where = str(tmp_path / "w")
    saved_design(run_py, where)
    env = run_py.env(extra={"WHERE": where})
    holder = subprocess.Popen([sys.executable, "-c", PRELUDE + HOLDER + f"print({END_MARKER!r})\n"],
                              cwd=run_py.cwd, env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
    try:
        # The holder says when it holds the design, and waits for a line.
        loaded = holder.stdout.readline()
        assert loaded == "holder load 0\n", loaded + holder.stdout.read()
        out = run_py(f"""
            where = {where!r}
            d = k.new_design()
            print(k.design_loadFromDisk(d, where + "/x.vyt"), os.path.basename(os.getcwd()))
            # A new design saved as the same file takes a copy of its own too.
            other = k.new_design()
            assert k.design_addPE(other, "solo", "ARM") == 0
            print(k.design_saveToDisk(other, where + "/x.vyt"), os.path.basename(os.getcwd()))
            print(sorted(os.listdir(where + "/.tmp_x_srcs")), sorted(os.listdir(where + "/.tmp_x.2_srcs")))
            """)
        held, _ = holder.communicate("go\n", timeout=300)
    finally:
        if holder.poll() is None:
            holder.kill()
    assert out.splitlines() == [
        "0 .tmp_x.1_srcs",
        "0 .tmp_x.2_srcs",
        "['cpu'] ['solo']",
    ]
    assert held.splitlines() == ["holder addPE 0", "holder save 0", END_MARKER], held
    assert loads(run_py, where) == "0 ['cpu', 'late']"


def test_designs_of_one_interpreter_share_no_working_copy(run_py, tmp_path):
    where = str(tmp_path / "w")
    saved_design(run_py, where)
    out = run_py(f"""
        where = {where!r}
        first = k.new_design()
        print(k.design_loadFromDisk(first, where + "/x.vyt"))
        here = lambda: os.path.basename(os.getcwd())
        second = k.new_design()
        print(k.design_loadFromDisk(second, where + "/x.vyt"), here())
        # Each design loads its file again into the copy it has.
        print(k.design_loadFromDisk(first, where + "/x.vyt"), here())
        print(k.design_loadFromDisk(second, where + "/x.vyt"), here())
        print(k.design_addPE(second, "other", "ARM"), k.design_saveToDisk(second, where + "/y.vyt"), here())
        print(k.design_addPE(first, "late", "ARM"), k.design_saveToDisk(first, where + "/x.vyt"), here())
        print(sorted(os.listdir(where)))
        # Once the first is gone, its working copy is free.
        k.delete_design(first)
        print(k.design_saveToDisk(second, where + "/x.vyt"), here())
        """)
    assert out.splitlines() == [
        "0",
        "0 .tmp_x.1_srcs",
        "0 .tmp_x_srcs",
        "0 .tmp_x.1_srcs",
        "0 0 .tmp_y_srcs",
        "0 0 .tmp_x_srcs",
        "['.tmp_kiv_error', '.tmp_x_srcs', '.tmp_y_srcs', 'src', 'x.vyt', 'x_srcs', 'y.vyt', 'y_srcs']",
        "0 .tmp_x_srcs",
    ]
    assert loads(run_py, where) == "0 ['cpu', 'other']"


def test_a_save_without_its_sources_fails(run_py, tmp_path):
    where = str(tmp_path / "w")
    saved_design(run_py, where)
    out = run_py(f"""
        import shutil
        where = {where!r}
        d = k.new_design()
        print(k.design_loadFromDisk(d, where + "/x.vyt"))
        # The working copy goes behind the design's back: the new PE has
        # no directory the save could copy.
        shutil.rmtree(where + "/.tmp_x_srcs")
        print(k.design_addPE(d, "late", "ARM"), k.design_saveToDisk(d, where + "/y.vyt"), messages(d))
        """)
    assert out.splitlines() == ["0", "0 55 ['Cannot save file']"]
    assert loads(run_py, where) == "0 ['cpu']"
