"""Strings the API keeps outlive the Python strings they came from, and the
messages of a failing call stay as they are across the next one."""
import pytest

# Python strings built at run time and dropped at once; the many strings
# made afterwards take their memory.
CHURN = """
def churn():
    junk = ["".join(["x" * 7, str(i)]) for i in range(20000)]
    del junk
"""

# (what keeps the strings, how it is read back, expected)
ROWS = [
    ("""
l = k.new_kivCharList()
for name in ("main", "util"):
    k.kivCharList_append(l, "".join(["/src/", name, ".c"]))
""", "[k.kivCharList_get(l, i) for i in range(k.kivCharList_kivListSize(l))]",
     "['/src/main.c', '/src/util.c']"),
    ("""
l = k.new_kivCharList()
k.kivCharList_append(l, "".join(["fir", "st"]))
k.kivCharList_insert(l, "".join(["ze", "ro"]), 0)
k.kivCharList_append(l, "".join(["la", "st"]), "".join(["i", "d"]))
""", "[k.kivCharList_get(l, i) for i in range(3)], k.kivCharList_next(l, 'x', 'id')",
     "(['zero', 'first', 'last'], None)"),
    ("""
d, cpu = design_with_cpu()
k.pe_addProc(cpu, "w")
p = k.pe_getProc(cpu, "w")
src = os.path.join(os.environ["HOME"], "src")
os.makedirs(src)
files = k.new_kivCharList()
for name in ("main", "util"):
    path = "".join([src, "/", name, ".c"])
    open(path, "w").write("int " + name + ";\\n")
    k.kivCharList_append(files, path)
assert k.proc_add_cfiles(p, files) == 0
""", "items(k.proc_get_cfiles(p))", "['main.c', 'util.c']"),
    ("""
d = k.new_design()
k.design_set_design_name(d, "".join(["na", "me"]))
k.design_addPE(d, "".join(["c", "pu"]), "PROCESSOR", "SOFTCPU", False)
""", "k.design_get_design_name(d), k.pe_get_name(k.kivPEList_get(k.design_getPEList(d), 0))",
     "('name', 'cpu')"),
    ("""
first, second = k.new_kivCharList(), k.new_kivCharList()
k.kivCharList_append(first, "".join(["fir", "st"]))
k.kivCharList_append(second, "".join(["sec", "ond"]))
u = k.kivCharList_lunion(first, second)
k.delete_kivCharList(first)
k.delete_kivCharList(second)
""", "[k.kivCharList_get(u, i) for i in range(k.kivCharList_kivListSize(u))]", "['first', 'second']"),
]


@pytest.mark.parametrize("keep,read,expected", ROWS, ids=["append", "insert-id", "cfiles", "names", "union"])
def test_kept_strings_outlive_the_callers(run_py, keep, read, expected):
    out = run_py(CHURN + keep + f"""
churn()
print(repr(({read})))
""")
    assert out.splitlines()[-1] == expected


def test_list_keeps_identity_of_strings(run_py):
    out = run_py("""
a, same_text = "".join(["a", "1"]), "".join(["a", "1"])
l = k.new_kivCharList()
k.kivCharList_append(l, a)
print(k.kivCharList_exists(l, a), k.kivCharList_exists(l, same_text))
print(k.kivCharList_destroy(l, a), k.kivCharList_kivListSize(l))
""")
    assert out.splitlines() == ["True False", "0 0"]


def test_error_messages_stay_across_the_next_failing_call(run_py):
    out = run_py("""
d = k.new_design()
assert k.design_loadFromDisk(d, None) == k.KIV_ERROR_NULL_FNAME
held = k.design_getErrorMsg(d)
assert k.design_checkFileVersion(d, "/no/such.vyt") == k.KIV_ERROR_INVALID_XML
assert k.design_delPE(d, "nobody") == k.KIV_ERROR_NOEXIST_PE
print(items(held))
print(messages(d))
again = k.design_getErrorMsg(d)
k.delete_kivCharList(again)
print(messages(d))
""")
    assert out.splitlines() == ["['Invalid filename']", "['Error: 7']", "['Error: 7']"]
