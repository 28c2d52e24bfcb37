"""A working copy holding a link to the user's own folder: whatever the design
deletes, renames or adds, nothing behind the link is removed, moved or
written; a link is removed or renamed as the link."""
import pytest

# The design x: processor cpu with processes p1 and p2, each with a C file;
# then one folder of the source tree is moved to real/ and replaced by a link
# to it, and the design is loaded again (the working copy gets the link).
HELPERS = """
import shutil

def tree(top):
    \"\"\"Every path below top with its link target or file text.\"\"\"
    found = {}
    for root, dirs, files in os.walk(top):
        for name in dirs + files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, top)
            if os.path.islink(path):
                found[rel] = "-> " + os.readlink(path)
            elif os.path.isfile(path):
                found[rel] = open(path).read()
            else:
                found[rel] = "/"
    return found

def linked_design(where, linked):
    os.makedirs(where + "/src", exist_ok=True)
    for name in ("p1", "p2"):
        open(where + "/src/" + name + ".c", "w").write("int " + name + ";\\n")
    d, cpu = design_with_cpu()
    assert k.design_addPE(d, "dsp", "PROCESSOR", "SOFTCPU", False) == 0
    for name in ("p1", "p2"):
        assert k.pe_addProc(cpu, name) == 0
        assert k.proc_add_cfiles(k.pe_getProc(cpu, name), chars(where + "/src/" + name + ".c")) == 0
    assert k.design_saveToDisk(d, where + "/x.vyt") == 0
    # The user keeps the folder elsewhere, with real files in it.
    srcs = where + "/x_srcs/"
    real = where + "/real"
    os.makedirs(real)
    shutil.copytree(srcs + linked, real + "/" + os.path.basename(linked), symlinks=False)
    shutil.rmtree(srcs + linked)
    os.symlink(real + "/" + os.path.basename(linked), srcs + linked)
    e = k.new_design()
    assert k.design_loadFromDisk(e, where + "/x.vyt") == 0
    assert os.path.islink(os.getcwd() + "/" + linked)
    return e, k.design_getPE(e, "cpu"), real
"""

LINKED = ["cpu", "cpu/p1", "cpu/p1/c_files"]

# Each operation with its result code for each linked folder (None: no code).
OPERATIONS = [
    ("delProc", "k.pe_delProc(cpu, 'p1')", [0, 0, 0]),
    ("delPE", "k.design_delPE(d, 'cpu')", [0, 0, 0]),
    ("del_cfiles", "k.proc_del_cfiles(k.pe_getProc(cpu, 'p1'), chars('p1.c', 'p2.c'))", [0, 0, 0]),
    # Renaming moves the process's folder: behind a linked PE folder it is
    # the user's, so the rename is refused; a linked process folder is
    # renamed as the link.
    ("set_proc_name", "k.proc_set_proc_name(k.pe_getProc(cpu, 'p1'), 'q1')", [None, None, None]),
    ("add_cfiles", "k.proc_add_cfiles(k.pe_getProc(cpu, 'p1'), chars(here + '/src/p2.c'))", [61, 61, 61]),
    ("addProc", "k.pe_addProc(cpu, 'p3')", [0, 0, 0]),
    ("moveProc", "k.design_moveProc(d, 'p1', 'cpu', 'dsp')", [0, 0, 0]),
    ("closeDesign", "k.design_closeDesign(d)", [None, None, None]),
]


@pytest.mark.parametrize("linked", LINKED)
def test_nothing_behind_a_link_changes(run_py, tmp_path, linked):
    where = tmp_path / "w"
    where.mkdir()
    calls = "\n".join(
        f"""
here = where + "/{name}"
d, cpu, real = linked_design(here, {linked!r})
before = tree(real)
result = {call}
print({name!r}, result, tree(real) == before, sorted(set(before) ^ set(tree(real))))
work = os.getcwd()
if os.path.isdir(work):
    print({name!r}, sorted(n for n in tree(work) if n.startswith("cpu")))
k.design_closeDesign(d)
""" for name, call, _ in OPERATIONS)
    out = run_py(f"where = {str(where)!r}\n" + calls, helpers=HELPERS)
    lines = [line for line in out.splitlines() if not line.startswith(("ERROR", "SCANNER"))]
    results = {}
    copies = {}
    for line in lines:
        name, rest = line.split(" ", 1)
        if rest.startswith("["):
            copies[name] = rest
        else:
            results[name] = rest
    column = LINKED.index(linked)
    for name, _, codes in OPERATIONS:
        assert results[name] == f"{codes[column]} True []", (name, results[name])
    # A link goes as the link, and nothing is made behind it.
    if linked == "cpu":
        assert copies["delPE"] == "[]"
        assert "cpu/p3" not in copies["addProc"]
    if linked == "cpu/p1":
        assert "'cpu/p1'" not in copies["delProc"]
        assert "'cpu/q1'" in copies["set_proc_name"]
    if linked == "cpu/p1/c_files":
        assert "'cpu/q1/c_files'" in copies["set_proc_name"]


def test_refused_rename_keeps_the_name(run_py, tmp_path):
    out = run_py(f"""
        d, cpu, real = linked_design({str(tmp_path)!r}, "cpu")
        p1 = k.pe_getProc(cpu, "p1")
        k.proc_set_proc_name(p1, "q1")
        print(k.proc_get_proc_name(p1), messages(d))
        """, helpers=HELPERS)
    assert out.splitlines()[-1] == (
        "p1 ['User does not have write permissions in this directory', 'Process \"p1\" cannot be renamed: its folder cpu/p1 lies behind a link, "
        "outside the working copy']")
