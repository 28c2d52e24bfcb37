"""None in place of an object pointer: every method taking one answers its
error code, an empty answer or ValueError, never a crash. Each row runs in
its own interpreter; a table check keeps the rows in step with the module's
interface files."""
import glob
import os
import re

import pytest

SRC = os.path.join(os.path.dirname(__file__), "..", "..", "modules", "kivxml", "src")

SETUP = """
d, cpu = design_with_cpu()
k.pe_addProc(cpu, "p1")
p1 = k.pe_getProc(cpu, "p1")
k.design_addBus(d, "b1", "AMBA", "AHB")
b1 = k.design_getBus(d, "b1")
k.design_addTX(d, "T", 2)
t = k.design_getTX(d, "T")
k.design_addPE(d, "dsp", "PROCESSOR", "SOFTCPU", False)
dsp = k.design_getPE(d, "dsp")
k.pe_addProc(dsp, "p2")
k.design_addPE(d, "m", "SRAM", "MEMORY", True)
assert k.design_addChp2p(d, "c", "cpu", "p1", "dsp", "p2", k.KIV_UNIDIRECTIONAL) == 0
assert k.design_addChmem(d, "cm", "cpu", "p1", "m", "main_mem", k.KIV_READ_ONLY) == 0
assert k.design_add_chfifo(d, "cf", "cpu", "p1", "dsp", "p2") == 0
ch = k.design_getChp2p(d, "c")
chm = k.design_getChmem(d, "cm")
chf = k.design_get_chfifo(d, "cf")
r = k.new_range()
k.range_set_range(r, 256, 511)
space = k.new_addr_space()
l = k.new_kivPEList()
k.kivPEList_append(l, cpu)
"""

VALUE_ERROR = "ValueError"

# (class, method, call with None, expected answer: repr of the result or
# VALUE_ERROR)
ROWS = [
    ("range", "compare", "k.range_compare(r, None)", VALUE_ERROR),
    ("range", "gap", "k.range_gap(r, None)", VALUE_ERROR),
    ("addr_space", "allocate", "k.addr_space_allocate(space, None)", "27"),
    ("addr_space", "deallocate", "k.addr_space_deallocate(space, None)", "27"),
    ("addr_space", "is_available", "k.addr_space_is_available(space, None)", "False"),
    ("bus", "chAddress", "k.bus_chAddress(b1, 'cpu', None)", "27"),
    ("bus", "chAddress", "k.bus_chAddress(b1, 'p1', 'p2', 'p1', None)", "0"),
    ("bus", "chMemAddress", "k.bus_chMemAddress(b1, 'm', 'p1', None)", "0"),
    ("bus", "setAddress", "k.bus_setAddress(b1, 'c', 'p1', 'p2', 'p1', None)", "27"),
    ("bus", "setMemAddress", "k.bus_setMemAddress(b1, 'm', 'p1', None)", "27"),
    ("chfifo", "add_routes", "k.chfifo_add_routes(chf, None)", "0"),
    ("chfifo", "del_routes", "k.chfifo_del_routes(chf, None)", "14"),
    ("chfifo", "set_mapping_type", "k.chfifo_set_mapping_type(chf, None)", "0"),
    ("chmem", "add_routes", "k.chmem_add_routes(chm, None)", "0"),
    ("chmem", "del_routes", "k.chmem_del_routes(chm, None)", "14"),
    # A channel keeps its own design and tree element.
    ("chmem", "setParent", "k.chmem_setParent(chm, None), k.chmem_get_name(chm)", VALUE_ERROR),
    ("chmem", "setTreeDS", "k.chmem_setTreeDS(chm, None), k.chmem_get_name(chm)", VALUE_ERROR),
    ("chp2p", "add_routes", "k.chp2p_add_routes(ch, None)", "0"),
    ("chp2p", "del_routes", "k.chp2p_del_routes(ch, None)", "14"),
    ("design", "addRoute", "k.design_addRoute(d, 'r1', 'cpu', 'dsp', None, None)", "23"),
    ("design", "addRoute", "k.design_addRoute(d, 'r1', 'cpu', 'm', None, None, 'main_mem')", "23"),
    ("design", "display_mapping_type", "k.design_display_mapping_type(d, None)", "'NO_MAPPING_TYPE'"),
    ("design", "find_routes_chfifo", "k.design_find_routes_chfifo(d, 'p1', 'p2', None)", "None"),
    ("design", "setChmemRoute", "k.design_setChmemRoute(d, 'cm', None)", "14"),
    ("design", "setChp2pRoute", "k.design_setChp2pRoute(d, 'c', None)", "14"),
    ("design", "set_chfifo_route", "k.design_set_chfifo_route(d, 'cf', None)", "14"),
    ("design", "set_chfifo_route", "k.design_set_chfifo_route(d, 'cf', None, None)", "14"),
    ("design", "set_chfifo_route", "k.design_set_chfifo_route(d, 'cf', k.new_kivRouteList(), None)",
     "22"),
    ("design", "show_chfifo_routes", "k.design_show_chfifo_routes(d, None)", "False"),
    ("design", "unSetChmemRoute", "k.design_unSetChmemRoute(d, 'cm', None)", "14"),
    ("design", "unSetChp2pRoute", "k.design_unSetChp2pRoute(d, 'c', None)", "14"),
    ("design", "un_set_chfifo_route", "k.design_un_set_chfifo_route(d, 'cf', None)", "14"),
    ("pe", "addPort", "k.pe_addPort(cpu, None)", "14"),
    ("pe", "addProc", "k.pe_addProc(cpu, None), k.kivProcList_kivListSize(k.pe_getProcList(cpu))",
     "(None, 1)"),
    ("pe", "deletePort", "k.pe_deletePort(cpu, None)", "14"),
    ("port", "port", "k.port_get_parent_pe(k.new_port('x', 1, None, None, 1, 3))", "None"),
    ("proc", "add_cfiles", "k.proc_add_cfiles(p1, None)", "0"),
    ("proc", "add_hfiles", "k.proc_add_hfiles(p1, None)", "0"),
    ("proc", "add_vfiles", "k.proc_add_vfiles(p1, None)", "0"),
    ("proc", "del_cfiles", "k.proc_del_cfiles(p1, None)", "0"),
    ("proc", "del_hfiles", "k.proc_del_hfiles(p1, None)", "0"),
    ("proc", "del_vfiles", "k.proc_del_vfiles(p1, None)", "0"),
    ("route", "route", "k.route_print_route(k.new_route('r', 'cpu', 'dsp', None, None))",
     "'cpu dsp'"),
    ("route", "route",
     "k.route_get_memory_name(k.new_route('r', 'cpu', 'm', 'main_mem', None, None))", "'main_mem'"),
    ("tx", "addPort", "k.tx_addPort(t, None)", "14"),
    ("tx", "deletePort", "k.tx_deletePort(t, None)", "14"),
    ("T", "append", "k.kivPEList_append(l, None)", "0"),
    ("T", "insert", "k.kivPEList_insert(l, None, 0)", "0"),
    ("T", "exists", "k.kivPEList_exists(l, None)", "False"),
    ("T", "next", "k.kivPEList_next(l, None), k.kivPEList_next(l, None, 'a')", "(None, None)"),
    ("T", "previous", "k.kivPEList_previous(l, None), k.kivPEList_previous(l, None, 'a')",
     "(None, None)"),
    ("T", "destroy", "k.kivPEList_destroy(l, None)", "3"),
    ("T", "position", "k.kivPEList_position(l, None)", "-1"),
    ("T", "IsIdenticalTo", "k.kivPEList_IsIdenticalTo(l, None)", "False"),
    ("T", "IsSubsetOf", "k.kivPEList_IsSubsetOf(l, None)", "False"),
    ("T", "lunion", "k.kivPEList_kivListSize(k.kivPEList_lunion(l, None))", "1"),
]

# Pointer arguments a script never passes: the module fills them in.
FILLED_IN = {"int* x", "int* y", "int* base", "int* high"}


def pointer_arguments():
    """(class, method) of every declaration in the interface files with an
    object pointer argument (char* is a string, not an object)."""
    found = set()
    for path in sorted(glob.glob(os.path.join(SRC, "*.i"))):
        text = re.sub(r"%\{.*?%\}", "", open(path).read(), flags=re.S)
        text = re.sub(r"//[^\n]*", "", text)
        for block in re.finditer(r"(?:class|%extend)\s+(\w+)[^{;]*\{(.*?)\n\}", text, re.S):
            body = re.sub(r"\{[^{}]*\}", ";", block.group(2))
            for decl in re.finditer(r"(~?\w+)\s*\(([^()]*)\)\s*;", body):
                for param in decl.group(2).split(","):
                    param = param.split("=")[0].strip()
                    if ("*" in param and param not in FILLED_IN
                            and not re.match(r"(const\s+)?char\s*\*", param)):
                        found.add((block.group(1), decl.group(1)))
    return found


def test_every_pointer_argument_has_a_row():
    declared = pointer_arguments()
    assert ("range", "compare") in declared  # the parser reads the files
    assert declared - {(c, m) for c, m, _, _ in ROWS} == set()


@pytest.mark.parametrize("cls,method,call,expected", ROWS,
                         ids=[f"{row[0]}.{row[1]}.{i}" for i, row in enumerate(ROWS)])
def test_none_argument(run_py, cls, method, call, expected):
    out = run_py(SETUP + f"""
try:
    print("ANSWER", repr(({call})))
except ValueError as error:
    print("ValueError", error)
""")
    last = out.strip().splitlines()[-1]
    if expected == VALUE_ERROR:
        assert last.startswith("ValueError in method "), out
        assert "is None" in last, out
    else:
        assert last == "ANSWER " + expected, out


def test_none_in_place_of_the_object(run_py):
    out = run_py("""
for call in (lambda: k.pe_get_name(None), lambda: k.range_compare(None, None),
             lambda: k.kivCharList_kivListSize(None)):
    try:
        call()
    except ValueError as error:
        print(error)
""")
    assert out.splitlines() == [
        "in method 'pe_get_name', the object is None",
        "in method 'range_compare', the object is None",
        "in method 'kivCharList_kivListSize', the object is None",
    ]


VECTORS = ["qobComponentList", "qobCategoryList", "qobTypeList", "qobTargetList", "qobXcompList"]


@pytest.mark.parametrize("vector", VECTORS)
def test_empty_vector_ends_raise_index_error(run_py, vector):
    out = run_py(f"""
v = k.new_{vector}()
for method in ("front", "back", "pop_back"):
    try:
        getattr(k, "{vector}_" + method)(v)
    except IndexError as error:
        print(error)
print(k.{vector}_size(v))
""")
    assert out.splitlines() == [
        f"in method '{vector}_front', the vector is empty",
        f"in method '{vector}_back', the vector is empty",
        f"in method '{vector}_pop_back', the vector is empty",
        "0",
    ]


def test_vector_ends_of_a_loaded_database(run_py, test_data):
    out = run_py(f"""
top = k.new_DBTop()
assert k.DBTop_load_from_disk(top, {test_data!r} + "/qob/tree/kiv.qob") == 0
v = k.DBTop_get_component_list(top)
size = k.qobComponentList_size(v)
assert size > 0
print(k.DBModule_get_id(k.qobComponentList_front(v)) ==
      k.DBModule_get_id(k.qobComponentList___getitem__(v, 0)))
print(k.DBModule_get_id(k.qobComponentList_back(v)) ==
      k.DBModule_get_id(k.qobComponentList___getitem__(v, size - 1)))
""")
    assert out.splitlines() == ["True", "True"]
