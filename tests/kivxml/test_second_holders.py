"""Object-taking calls never make a second holder: an object a PE, a design
or a list holds already is refused where it would be handed to another,
a design's own lists change only through the design, and an object the
script freed while its own list holds it stays refused. Every row ends
with the designs deleted and listed (dump_everything), which crashed when
an object had two holders; the plain build reuses freed addresses, so a
stale pointer shows there."""
import re

import pytest

from test_search import PLATFORM

SETUP = """
import gc
d, e = platform(), platform()
P, Q, R = (k.design_getPE(d, name) for name in ("P", "Q", "R"))
a = k.pe_getProc(P, "a")
assert k.design_addChp2p(d, "ch", "P", "a", "Q", "c", k.KIV_UNIDIRECTIONAL) == 0
assert k.design_setChp2pRoute(d, "ch", k.design_findRoutesp2p(d, "ch")) == 0
for name, proc in [("cm", "a"), ("cm2", "a2")]:
    assert k.design_addChmem(d, name, "P", proc, "Q", "mem", "WR") == 0
candidates = k.design_findRoutesp2p(d, "a", "c")
candidate = k.kivRouteList_get(candidates, 0)

def procs(pe):
    return [k.proc_get_proc_name(p) for p in items(k.pe_getProcList(pe), "kivProcList")]

def names(l, cls, name):
    return [getattr(k, name)(x) for x in items(l, cls)]
"""

HELD = r"in method '{}', argument 2 of type '{} \*' is held already: only an object the script made can be handed over"
FOREIGN_LIST = r"in method '{}', the list is not the script's: change it through its design's operations"
NAMELESS = r"in method 'pe_addProc', argument 2 of type 'proc \*' has no name: add a process by its name"

# (what the row shows, the calls, the lines they print: a regular
# expression each)
ROWS = [
    ("a process to its own PE", """
refused(lambda: k.pe_addProc(P, a))
print(procs(P))
""", [HELD.format("pe_addProc", "proc"), re.escape("['a', 'a2']")]),
    ("a process to another PE of its design", """
refused(lambda: k.pe_addProc(Q, a))
print(procs(P), procs(Q))
""", [HELD.format("pe_addProc", "proc"), re.escape("['a', 'a2'] ['c']")]),
    ("a process to a PE of another design", """
refused(lambda: k.pe_addProc(k.design_getPE(e, "R"), a))
print(procs(k.design_getPE(e, "R")))
""", [HELD.format("pe_addProc", "proc"), re.escape("['r']")]),
    ("a port to another PE", """
refused(lambda: k.pe_addPort(R, k.pe_getPort(P, "P_0")))
print(k.pe_getPortNames(R) and items(k.pe_getPortNames(R)))
""", [HELD.format("pe_addPort", "port"), re.escape("['R_0']")]),
    ("a process the script made has no name and goes to no PE", """
mine = k.new_proc()
refused(lambda: k.pe_addProc(R, mine))
refused(lambda: k.pe_addProc(Q, mine))
print(procs(R), procs(Q))
k.delete_proc(mine)
""", [NAMELESS, NAMELESS, re.escape("['r'] ['c']")]),
    ("a port of a PE to a transducer", """
refused(lambda: k.tx_addPort(k.design_getTX(d, "t"), k.pe_getPort(P, "P_0")))
print(items(k.tx_getPortNames(k.design_getTX(d, "t"))), items(k.pe_getPortNames(P)))
""", [HELD.format("tx_addPort", "port"), re.escape("['t_if1', 't_if2'] ['P_0']")]),
    ("a port the script made stays the script's", """
mine = k.new_port("qq", 1, R, None, k.KIV_PORT_NONE, k.KIV_PORTDIR_NONE)
theirs = k.new_port("qq", 2, None, k.design_getTX(d, "t"), k.KIV_PORT_NONE, k.KIV_PORTDIR_NONE)
print(k.pe_addPort(R, mine), k.tx_addPort(k.design_getTX(d, "t"), theirs),
      k.design_addConn(d, "R", "qq", "M", "b1"), k.design_addConn(d, "t", "qq", "M", "b1"))
print(items(k.pe_getPortNames(R)), items(k.tx_getPortNames(k.design_getTX(d, "t"))))
k.delete_port(mine)
k.delete_port(theirs)
""", ["14 14 65 31", re.escape("['R_0'] ['t_if1', 't_if2']")]),
    # A port object names its own port: another owner's port of the same
    # name (another PE, another design's PE or transducer) is refused.
    ("another owner's port to deletePort", """
assert k.pe_addPort(Q, "x") == 0 and k.pe_addPort(R, "x") == 0
assert k.design_addConn(d, "R", "x", "M", "b1") == 0
print(k.pe_deletePort(Q, k.pe_getPort(R, "x")), k.pe_deletePort(P, k.pe_getPort(k.design_getPE(e, "P"), "P_0")),
      k.tx_deletePort(k.design_getTX(d, "t"), k.tx_getPort(k.design_getTX(e, "t"), "t_if1")),
      k.tx_deletePort(k.design_getTX(d, "t"), k.pe_getPort(P, "P_0")))
print(items(k.pe_getPortNames(Q)), items(k.pe_getPortNames(R)), items(k.pe_getPortNames(P)),
      items(k.tx_getPortNames(k.design_getTX(d, "t"))), k.conn_get_bus_name(k.design_getConn(d, "R", "x")),
      k.conn_get_bus_name(k.design_getConn(d, "P", "P_0")), k.conn_get_bus_name(k.design_getConn(d, "t", "t_if1")))
print(items(k.chp2p_get_routes(k.design_getChp2p(d, "ch"))) == [k.route_get_route_name(r) for r in items(k.design_getRouteList(d), "kivRouteList")])
""", ["65 65 65 65", re.escape("['Q_0', 'x'] ['R_0', 'x'] ['P_0'] ['t_if1', 't_if2'] b1 b1 b1"), "True"]),
    ("another design's routes to a channel", """
assert k.design_addChp2p(e, "ch", "P", "a", "Q", "c", k.KIV_UNIDIRECTIONAL) == 0
assert k.design_setChp2pRoute(e, "ch", k.design_findRoutesp2p(e, "ch")) == 0
assert k.design_addChmem(e, "cm", "P", "a", "Q", "mem", "WR") == 0
assert k.design_setChmemRoute(e, "cm", k.design_findRoutesmem(e, "cm")) == 0
assert k.design_add_chfifo(d, "f", "P", "a", "Q", "c") == 0
before = [k.route_get_route_name(r) for r in items(k.design_getRouteList(d), "kivRouteList")]
print(k.design_setChp2pRoute(d, "ch", k.design_getRouteList(e)), k.design_setChmemRoute(d, "cm", k.design_getRouteList(e)),
      k.design_set_chfifo_route(d, "f", k.design_getRouteList(e), None), messages(d))
print([k.route_get_route_name(r) for r in items(k.design_getRouteList(d), "kivRouteList")] == before,
      k.chmem_get_routes(k.design_getChmem(d, "cm")) and items(k.chmem_get_routes(k.design_getChmem(d, "cm"))))
""", ["14 14 14 \\['Error: 14'\\]", "True \\[\\]"]),
    ("a PE of another design into a design's PE list", """
refused(lambda: k.kivPEList_append(k.design_getPEList(d), k.design_getPE(e, "P")))
refused(lambda: k.kivPEList_insert(k.design_getPEList(d), k.design_getPE(e, "P"), 0))
print(names(k.design_getPEList(d), "kivPEList", "pe_get_name"))
""", [FOREIGN_LIST.format("kivPEList_append"), FOREIGN_LIST.format("kivPEList_insert"),
      re.escape("['P', 'Q', 'R']")]),
    ("a new route into a design's route list", """
loose = k.new_route()
refused(lambda: k.kivRouteList_append(k.design_getRouteList(d), loose))
k.delete_route(loose)
print(names(k.design_getRouteList(d), "kivRouteList", "route_get_route_name"))
""", [FOREIGN_LIST.format("kivRouteList_append"), r"\['\w+'\]"]),
    ("a search's candidate into a design's route list", """
refused(lambda: k.kivRouteList_append(k.design_getRouteList(d), candidate))
k.delete_route(candidate)
print(len(items(k.design_getRouteList(d), "kivRouteList")))
""", [FOREIGN_LIST.format("kivRouteList_append"), "1"]),
    ("a design's lists keep what they hold", """
refused(lambda: k.kivPEList_destroy(k.design_getPEList(d), P))
refused(lambda: k.kivPEList_clear(k.design_getPEList(d)))
refused(lambda: k.kivProcList_clear(k.pe_getProcList(P)))
print(names(k.design_getPEList(d), "kivPEList", "pe_get_name"), procs(P))
""", [FOREIGN_LIST.format("kivPEList_destroy"), FOREIGN_LIST.format("kivPEList_clear"),
      FOREIGN_LIST.format("kivProcList_clear"), re.escape("['P', 'Q', 'R'] ['a', 'a2']")]),
    ("a freed candidate in the script's own list", """
mine = k.new_kivRouteList()
assert k.kivRouteList_append(mine, candidate) == 0
k.delete_route(candidate)
refused(lambda: k.route_print_route(k.kivRouteList_get(mine, 0)))
refused(lambda: k.delete_route(k.kivRouteList_get(mine, 0)))
k.delete_kivRouteList(mine)
""", [r"in method 'route_print_route', the route was deleted", r"in method 'delete_route', the route was deleted"]),
    ("one channel's tree element to another channel", """
refused(lambda: k.chmem_setTreeDS(k.design_getChmem(d, "cm"), k.chmem_getTreeDS(k.design_getChmem(d, "cm2"))))
refused(lambda: k.chmem_setParent(k.design_getChmem(d, "cm"), e))
print(k.design_delChmem(d, "cm"), k.design_delChmem(d, "cm2"))
""", ["in method 'chmem_setTreeDS', a channel keeps its own tree element",
      "in method 'chmem_setParent', a channel keeps its own design", "0 0"]),
]


@pytest.mark.parametrize("code,expected", [row[1:] for row in ROWS], ids=[row[0] for row in ROWS])
def test_object_taking_calls_never_make_a_second_holder(run_py, code, expected):
    out = run_py(SETUP + code + """
print("designs", k.design_checkPlatform(d, k.KIV_TLM_UNTIMED) in (0, 46))
k.delete_design(e)
gc.collect()
k.design_dump_everything(d)
k.delete_design(d)
gc.collect()
print("gone")
""", helpers=PLATFORM)
    lines = out.splitlines()
    assert lines[-1] == "gone", out
    shown = lines[:len(expected)]
    assert len(shown) == len(expected) and all(re.fullmatch(want, got) for want, got in zip(expected, shown)), out
    assert lines[len(expected)] == "designs True", out
