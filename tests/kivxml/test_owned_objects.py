"""delete_<class> frees only what the script owns (what new_<class> made, or
a method handed out as the caller's), and only once: a second delete, or a
delete of an object a design or the database holds, raises ValueError and
the interpreter goes on with the design intact. Every delete_ function of
the module has a row. Each row runs in its own interpreter."""
import os
import re

import pytest

from test_search import PLATFORM

SETUP = """
import gc
d = platform()
P = k.design_getPE(d, "P")
a = k.pe_getProc(P, "a")
assert k.proc_addInterface(a, "out_if", "Send") == 0
face = k.proc_getInterface(a, "out_if")
port = k.pe_getPort(P, "P_0")
link = k.design_getConn(d, "P", "P_0")
b1 = k.design_getBus(d, "b1")
t = k.design_getTX(d, "t")
assert k.design_addChp2p(d, "ch", "P", "a", "Q", "c", k.KIV_UNIDIRECTIONAL) == 0
assert k.design_addChmem(d, "cm", "P", "a", "Q", "mem", k.KIV_READ_ONLY) == 0
assert k.design_add_chfifo(d, "cf", "P", "a2", "R", "r") == 0
assert k.design_addRoute(d, "r1", "P", "Q", chars("b1", "b2"), chars("t")) == 0
assert k.design_setChp2pRoute(d, "ch", chars("r1")) == 0
ch, chm, chf = k.design_getChp2p(d, "ch"), k.design_getChmem(d, "cm"), k.design_get_chfifo(d, "cf")
r1 = k.design_getRoute(d, "r1")
top = k.new_DBTop()
assert k.DBTop_load_from_disk(top, os.environ["KIV_TEST_DATA"] + "/qob/tree/kiv.qob") == 0
comps = k.DBTop_get_component_list(top)
comp = k.qobComponentList___getitem__(comps, 0)
cats = k.DBComponent_get_category_list(comp)
cat = k.qobCategoryList___getitem__(cats, 0)
space = k.new_addr_space()

def reloaded():
    \"\"\"Saves d, loads the file into a new design and says what it holds.\"\"\"
    path = os.path.join(os.environ["HOME"], "kept.vyt")
    assert k.design_saveToDisk(d, path) == 0
    again = k.new_design()
    assert k.design_loadFromDisk(again, path) == 0
    return [k.kivPEList_kivListSize(k.design_getPEList(again)),
            k.kivRouteList_kivListSize(k.design_getRouteList(again)), items(k.chp2p_get_routes(k.design_getChp2p(again, "ch")))]
"""

# Held by a design (an element in its list): the message deletes of held
# elements always gave.
HELD = "belongs to a design: delete it there"
# Held by a design's object or by the database.
NOT_OWNED = r"is not the script's to free \(a design or the database holds it\)"

# (delete function, an object the script owns, an object it does not own or
# None, what the refusal of the latter says)
ROWS = [
    ("delete_PySwigIterator", "k.qobComponentList_iterator(comps)", None, None),
    ("delete_kivPEList", "k.new_kivPEList()", "k.design_getPEList(d)", NOT_OWNED),
    ("delete_kivProcList", "k.new_kivProcList()", "k.pe_getProcList(P)", NOT_OWNED),
    ("delete_kivBusList", "k.new_kivBusList()", "k.design_getBusList(d)", NOT_OWNED),
    ("delete_kivConnList", "k.new_kivConnList()", "k.design_getConnList(d)", NOT_OWNED),
    ("delete_kivTxList", "k.new_kivTxList()", "k.design_getTXList(d)", NOT_OWNED),
    ("delete_kivChp2pList", "k.new_kivChp2pList()", "k.design_getChp2pList(d)", NOT_OWNED),
    ("delete_kivChmemList", "k.new_kivChmemList()", "k.design_getChmemList(d)", NOT_OWNED),
    ("delete_kivChfifoList", "k.new_kivChfifoList()", "k.design_get_chfifo_list(d)", NOT_OWNED),
    ("delete_kivRouteList", "k.design_findRoutesp2p(d, 'a', 'c')", "k.design_getRouteList(d)", NOT_OWNED),
    # Every name list a method hands out is new: none is a design's.
    ("delete_kivCharList", "k.design_getErrorMsg(d)", None, None),
    ("delete_kivPartList", "k.tx_getPartitions(t)", None, None),
    ("delete_kivInterfaceList", "k.proc_getInterfaceList(a, 'WR', 'SOURCE')", "k.proc_getInterfaceList(a)",
     NOT_OWNED),
    ("delete_kivPortList", "k.new_kivPortList()", "k.pe_getPortList(P)", NOT_OWNED),
    ("delete_kivIntList", "k.design_display_chfifo_mapping_types(d, 'a2', 'r')", None, None),
    ("delete_design", "k.new_design()", None, None),
    ("delete_port", "k.new_port('x', 0, None, None, 0, 0)", "port", HELD),
    ("delete_pe", "k.new_pe()", "P", HELD),
    ("delete_proc", "k.new_proc()", "a", HELD),
    ("delete_interface", "k.new_interface()", "face", HELD),
    ("delete_range", "k.new_range()", "k.addr_space_allocate(space, 16)", NOT_OWNED),
    ("delete_addr_space", "k.new_addr_space()", None, None),
    ("delete_conn", "k.new_conn()", "link", HELD),
    ("delete_tx", "k.new_tx()", "t", HELD),
    ("delete_bus", "k.new_bus()", "b1", HELD),
    ("delete_chp2p", "k.new_chp2p()", "ch", HELD),
    ("delete_chmem", "k.new_chmem()", "chm", HELD),
    ("delete_chfifo", "k.new_chfifo()", "chf", HELD),
    ("delete_route", "k.kivRouteList_get(k.design_findRoutesp2p(d, 'a', 'c'), 0)", "r1", HELD),
    ("delete_partn", "k.new_partn()", None, None),
    ("delete_DBModule", "k.new_DBModule()", "comp", NOT_OWNED),
    ("delete_qobComponentList", "k.qobComponentList___getslice__(comps, 0, 2)", "comps", NOT_OWNED),
    ("delete_qobCategoryList", "k.new_qobCategoryList()", "cats", NOT_OWNED),
    ("delete_qobTypeList", "k.new_qobTypeList()", "k.DBCategory_get_type_list(cat)", NOT_OWNED),
    ("delete_qobTargetList", "k.new_qobTargetList()", None, None),
    ("delete_qobXcompList", "k.new_qobXcompList()", None, None),
    ("delete_DBTop", "k.new_DBTop()", None, None),
    ("delete_DBComponent", "k.new_DBComponent()", "comp", NOT_OWNED),
    ("delete_DBCategory", "k.new_DBCategory()", "cat", NOT_OWNED),
    ("delete_DBType", "k.new_DBType()", None, None),
    ("delete_DBTarget", "k.new_DBTarget()", None, None),
    ("delete_DBXcomp", "k.new_DBXcomp()", None, None),
]


def test_every_delete_function_has_a_row(run_py):
    out = run_py("print(sorted(n for n in dir(k) if n.startswith('delete_')))")
    assert eval(out) == sorted(row[0] for row in ROWS)


@pytest.mark.parametrize("delete,owned,other,refusal", ROWS, ids=[row[0] for row in ROWS])
def test_delete_frees_only_what_the_script_owns(run_py, test_data, delete, owned, other, refusal):
    code = SETUP + f"""
mine = {owned}
assert mine is not None
k.{delete}(mine)
refused(lambda: k.{delete}(mine))
"""
    if other is not None:
        code += f"""
theirs = {other}
refused(lambda: k.{delete}(theirs))
refused(lambda: k.{delete}(theirs))
del theirs
gc.collect()
"""
    code += """
print(reloaded(), k.DBModule_get_id(k.qobComponentList___getitem__(k.DBTop_get_component_list(top), 0)))
"""
    out = run_py(code, helpers=PLATFORM, extra_env={"KIV_TEST_DATA": test_data}).splitlines()
    again = ("the design was deleted" if delete == "delete_design" else r"the .+ was freed already")
    assert re.fullmatch(rf"in method '{delete}', {again}", out[0]), out
    if other is not None:
        for line in out[1:3]:
            assert re.fullmatch(rf"in method '{delete}', the .+ {refusal}", line), out
    assert out[-1] == "[3, 1, ['r1']] PE", out


def test_name_lists_are_the_callers(run_py, test_data):
    # Every name list a method answers is new: the script frees it once.
    out = run_py(SETUP + """
for make in [lambda: k.route_get_busses(r1), lambda: k.chp2p_get_routes(ch), lambda: k.pe_getPortNames(P),
             lambda: k.design_getAllProcs(d), lambda: k.pe_getMemList(k.design_getPE(d, "Q"))]:
    names = make()
    k.delete_kivCharList(names)
    refused(lambda: k.delete_kivCharList(names))
print(reloaded())
""", helpers=PLATFORM, extra_env={"KIV_TEST_DATA": test_data})
    assert out.splitlines() == ["in method 'delete_kivCharList', the kivList< char > was freed already"] * 5 + [
        "[3, 1, ['r1']]"]


# Objects the script freed itself, and a call that names each afterwards:
# (what it makes, its delete, a call on it, the refusal); a range of an
# address space goes with the space.
USED_AFTER_FREE = [
    ("k.new_pe()", "delete_pe", "k.pe_get_name(gone)", "in method 'pe_get_name', the pe was freed already"),
    ("k.new_kivPEList()", "delete_kivPEList", "k.kivPEList_kivListSize(gone)",
     "in method 'kivPEList_kivListSize', the kivList< pe > was freed already"),
    ("k.design_getErrorMsg(d)", "delete_kivCharList", "k.kivCharList_kivListSize(gone)",
     "in method 'kivCharList_kivListSize', the kivList< char > was freed already"),
    ("k.new_range()", "delete_range", "k.range_compare(kept, gone)",
     "in method 'range_compare', argument 2 of type 'range *' was freed already"),
    ("k.new_proc()", "delete_proc", "k.pe_addProc(P, gone)",
     "in method 'pe_addProc', argument 2 of type 'proc *' was freed already"),
    ("k.new_pe()", "delete_pe", "k.kivPEList_append(k.design_getPEList(d), gone)",
     "in method 'kivPEList_append', argument 2 of type 'pe *' was freed already"),
    ("k.addr_space_allocate(space, 16)", None, "k.range_get_range(gone)",
     "in method 'range_get_range', the range was freed already"),
    ("k.new_DBXcomp()", "delete_DBXcomp", "k.DBModule_get_id(gone)",
     "in method 'DBModule_get_id', the DBModule was freed already"),
]


@pytest.mark.parametrize("make,delete,use,refusal", USED_AFTER_FREE, ids=[row[2] for row in USED_AFTER_FREE])
def test_object_the_script_freed_is_refused(run_py, test_data, make, delete, use, refusal):
    # Nothing new is handed out between the free and the call, so the
    # address cannot belong to another object yet.
    out = run_py(SETUP + f"""
kept = k.new_range()
gone = {make}
{f"k.{delete}(gone)" if delete else "k.delete_addr_space(space)"}
refused(lambda: {use})
print(reloaded())
""", helpers=PLATFORM, extra_env={"KIV_TEST_DATA": test_data})
    assert out.splitlines() == [refusal, "[3, 1, ['r1']]"]


PROXY_SETUP = """
import gc
import kivxml
d = kivxml.design()
assert d.addPE("P", "PROCESSOR", "SOFTCPU", False) == 0
"""


def test_proxy_owning_a_design_list_frees_nothing(run_py):
    # A script that makes a proxy own the design's list: collecting the
    # proxy reports the refusal and leaves the list to the design.
    out = run_py(PROXY_SETUP + """
pes = d.getPEList()
pes.thisown = True
del pes
gc.collect()
try:
    kivxml._kivxml.delete_kivPEList(d.getPEList())
except ValueError as error:
    print(error)
print(d.getPEList().kivListSize(), d.saveToDisk(os.path.join(os.environ["HOME"], "p.vyt")))
""")
    lines = out.splitlines()
    assert "ValueError: in method 'delete_kivPEList', the kivList< pe > is not the script's to free" \
        " (a design or the database holds it)" in lines
    assert lines[-2:] == ["in method 'delete_kivPEList', the kivList< pe > is not the script's to free"
                          " (a design or the database holds it)", "1 0"]


def test_proxy_freed_object_is_not_freed_again(run_py):
    out = run_py(PROXY_SETUP + """
p = kivxml.pe()
kivxml._kivxml.delete_pe(p)
p.thisown = True
del p
gc.collect()
msgs = d.getErrorMsg()
kivxml._kivxml.delete_kivCharList(msgs)
del msgs
gc.collect()
print("on", d.getPE("P").get_name())
""")
    lines = out.splitlines()
    assert "ValueError: in method 'delete_pe', the pe was freed already" in lines
    assert lines[-1] == "on P"


# A route deleted by name is detached like the other deleted elements; one a
# channel carried is taken off it first.
ROUTE_ROWS = [
    ("assert k.design_addRoute(d, 'r2', 'P', 'Q', chars('b1', 'b2'), chars('t')) == 0", "r2"),
    ("", "r1"),
]


@pytest.mark.parametrize("setup,name", ROUTE_ROWS, ids=["unassigned", "on a channel"])
def test_deleted_route_is_detached(run_py, test_data, setup, name):
    out = run_py(SETUP + f"""
{setup}
gone = k.design_getRoute(d, {name!r})
assert k.design_delRoute(d, {name!r}) == 0
refused(lambda: k.route_get_route_name(gone))
refused(lambda: k.delete_route(gone))
refused(lambda: k.kivRouteList_append(k.new_kivRouteList(), gone))
print(k.design_getRoute(d, {name!r}), items(k.chp2p_get_routes(ch)))
path = os.path.join(os.environ["HOME"], "after.vyt")
assert k.design_saveToDisk(d, path) == 0
again = k.new_design()
print(k.design_loadFromDisk(again, path), [k.route_get_route_name(r) for r in items(k.design_getRouteList(again), "kivRouteList")])
k.delete_design(d)
refused(lambda: k.delete_route(gone))
""", helpers=PLATFORM, extra_env={"KIV_TEST_DATA": test_data})
    rest = ["r1"] if name == "r2" else []
    assert out.splitlines() == [
        "in method 'route_get_route_name', the route was deleted",
        "in method 'delete_route', the route was deleted",
        "in method 'kivRouteList_append', argument 2 of type 'route *' was deleted",
        "None " + ("['r1']" if name == "r2" else "[]"),
        f"0 {rest}",
        "in method 'delete_route', the route was deleted",
    ]


# A proxy whose object the script freed stays refused after the allocator
# puts another object at the same address: (what is made, its delete, a
# call through the stale proxy, a read of the new object with its answer
# untouched). In the plain build the address is reused at once.
REUSED = [
    ("k.new_kivCharList()", "delete_kivCharList", "k.kivCharList_append(gone, 'x0')",
     "k.kivCharList_kivListSize(again)", "0"),
    ("k.new_pe()", "delete_pe", "k.pe_set_name(gone, 'x0')", "k.pe_get_name(again)", "None"),
    ("k.new_range()", "delete_range", "k.range_set_range(gone, 5, 9)", "k.range_get_range(again)", "[0, 0]"),
    ("k.new_kivChp2pList()", "delete_kivChp2pList", "k.kivChp2pList_append(gone, ch)",
     "k.kivChp2pList_kivListSize(again)", "0"),
]


@pytest.mark.parametrize("make,delete,stale,read,answer", REUSED, ids=[row[1] for row in REUSED])
def test_freed_proxy_refused_after_its_address_is_reused(run_py, test_data, make, delete, stale, read, answer):
    out = run_py(SETUP + f"""
gone = {make}
address = int(gone)
k.{delete}(gone)
again = {make}
print(int(again) == address)
refused(lambda: {stale})
refused(lambda: {stale})
print({read})
print(reloaded())
""", helpers=PLATFORM, extra_env={"KIV_TEST_DATA": test_data}).splitlines()
    if not os.environ.get("KIVXML_PRELOAD"):
        assert out[0] == "True", out
    refusal = f"in method '{stale.split('(')[0][2:]}', "
    assert out[1].startswith(refusal) and "freed already" in out[1], out
    assert out[1:] == [out[1], out[1], answer, "[3, 1, ['r1']]"], out


def test_freed_proxy_refused_in_the_proxy_module(run_py):
    # The same through the proxy classes, where a channel's name held the
    # stale list's text once.
    out = run_py(PROXY_SETUP + """
a = kivxml.kivCharList()
kivxml._kivxml.delete_kivCharList(a)
b = kivxml.kivCharList()
try:
    a.append("x0")
except ValueError as error:
    print(error)
print(b.kivListSize(), d.getPE("P").get_name())
""")
    assert out.splitlines()[-2:] == ["in method 'kivCharList_append', the kivList< char > was freed already", "0 P"]
