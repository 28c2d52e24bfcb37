"""Objects used after their design deleted them, or after the design itself
was deleted: each call names the deleted object in a ValueError and the
interpreter goes on. Each row runs in its own interpreter."""
import pytest

from test_search import PLATFORM

SETUP = """
d, cpu = design_with_cpu()
k.pe_addProc(cpu, "p1")
p1 = k.pe_getProc(cpu, "p1")
k.proc_addInterface(p1, "out_if", "Send")
face = k.proc_getInterface(p1, "out_if")
k.pe_addPort(cpu, "cpu_m")
cpu_port = k.pe_getPort(cpu, "cpu_m")
procs = k.pe_getProcList(cpu)
k.design_addBus(d, "b1", "AMBA", "AHB")
b1 = k.design_getBus(d, "b1")
assert k.design_addConn(d, "cpu", "cpu_m", "M", "b1") == 0
link = k.design_getConn(d, "cpu", "cpu_m")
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
pes = k.design_getPEList(d)
assert k.tx_addPort(t, "T_if1") == 0
t_port = k.tx_getPort(t, "T_if1")
assert k.pe_addPort(dsp, "dsp_s") == 0
assert k.design_addConn(d, "dsp", "dsp_s", "S", "b1") == 0
assert k.design_addRoute(d, "r1", "cpu", "dsp", chars("b1"), None) == 0
r1 = k.design_getRoute(d, "r1")
cpu_ports, faces, t_ports = k.pe_getPortList(cpu), k.proc_getInterfaceList(p1), k.tx_getPortList(t)
dsp_procs = k.pe_getProcList(dsp)
loose = k.new_port("loose", 1, dsp, None, k.KIV_PORT_NONE, k.KIV_PORTDIR_NONE)
loose_tx = k.new_port("loose", 2, None, t, k.KIV_PORT_NONE, k.KIV_PORTDIR_NONE)
"""

# (deletion, use of what it deleted, the error it gives)
ROWS = [
    ("k.design_delPE(d, 'cpu')", "k.pe_get_name(cpu)", "in method 'pe_get_name', the pe was deleted"),
    ("k.design_delPE(d, 'cpu')", "k.proc_get_proc_name(p1)",
     "in method 'proc_get_proc_name', the proc was deleted"),
    ("k.design_delPE(d, 'cpu')", "k.interface_getName(face)",
     "in method 'interface_getName', the interface was deleted"),
    ("k.design_delPE(d, 'cpu')", "k.port_get_port_name(cpu_port)",
     "in method 'port_get_port_name', the port was deleted"),
    ("k.design_delPE(d, 'cpu')", "k.pe_addProc(cpu, 'again')",
     "in method 'pe_addProc', the pe was deleted"),
    ("k.pe_delProc(cpu, 'p1')", "k.proc_get_cfiles(p1)",
     "in method 'proc_get_cfiles', the proc was deleted"),
    ("k.pe_deletePort(cpu, 'cpu_m')", "k.port_get_parent_pe(cpu_port)",
     "in method 'port_get_parent_pe', the port was deleted"),
    ("k.design_delBus(d, 'b1')", "k.bus_get_name(b1)", "in method 'bus_get_name', the bus was deleted"),
    ("k.pe_deletePort(cpu, 'cpu_m')", "k.conn_get_bus_name(link)",
     "in method 'conn_get_bus_name', the conn was deleted"),
    ("k.design_delTX(d, 'T')", "k.tx_get_tx_name(t)", "in method 'tx_get_tx_name', the tx was deleted"),
    ("k.design_delCh(d, 'c')", "k.chp2p_get_name(ch)", "in method 'chp2p_get_name', the chp2p was deleted"),
    ("k.design_delChmem(d, 'cm')", "k.chmem_get_name(chm)",
     "in method 'chmem_get_name', the chmem was deleted"),
    ("k.design_del_chfifo(d, 'cf')", "k.chfifo_get_name(chf)",
     "in method 'chfifo_get_name', the chfifo was deleted"),
    ("k.design_delPE(d, 'dsp')", "k.kivPEList_append(k.new_kivPEList(), dsp)",
     "in method 'kivPEList_append', argument 2 of type 'pe *' was deleted"),
    # A port the script made names the PE or transducer it was made with.
    ("k.design_delPE(d, 'dsp')", "k.port_get_parent_pe(loose)",
     "in method 'port_get_parent_pe', the port's PE was deleted"),
    ("k.design_delTX(d, 'T')", "k.port_get_parent_tx(loose_tx)",
     "in method 'port_get_parent_tx', the port's transducer was deleted"),
    ("k.delete_design(d)", "k.port_get_parent_pe(loose)",
     "in method 'port_get_parent_pe', the port's PE was deleted"),
    # The lists of a deleted PE, process or transducer go with it.
    ("k.design_delPE(d, 'cpu')", "k.kivProcList_kivListSize(procs)",
     "in method 'kivProcList_kivListSize', the kivList< proc > was deleted"),
    ("k.design_delPE(d, 'cpu')", "k.kivPortList_get(cpu_ports, 0)",
     "in method 'kivPortList_get', the kivList< port > was deleted"),
    ("k.pe_delProc(cpu, 'p1')", "k.kivInterfaceList_kivListSize(faces)",
     "in method 'kivInterfaceList_kivListSize', the kivList< interface > was deleted"),
    ("k.design_delTX(d, 'T')", "k.kivPortList_kivListSize(t_ports)",
     "in method 'kivPortList_kivListSize', the kivList< port > was deleted"),
    # Everything after the design itself is deleted, and deleting it twice.
    ("k.delete_design(d)", "k.delete_design(d)", "in method 'delete_design', the design was deleted"),
    ("k.delete_design(d)", "k.design_getPE(d, 'cpu')", "in method 'design_getPE', the design was deleted"),
    ("k.delete_design(d)", "k.pe_get_name(cpu)", "in method 'pe_get_name', the pe was deleted"),
    ("k.delete_design(d)", "k.proc_getInterfaceList(p1)",
     "in method 'proc_getInterfaceList', the proc was deleted"),
    ("k.delete_design(d)", "k.bus_get_name(b1)", "in method 'bus_get_name', the bus was deleted"),
    ("k.delete_design(d)", "k.conn_get_port(link)", "in method 'conn_get_port', the conn was deleted"),
    ("k.delete_design(d)", "k.tx_getPortList(t)", "in method 'tx_getPortList', the tx was deleted"),
    ("k.delete_design(d)", "k.chfifo_get_writer_pe(chf)",
     "in method 'chfifo_get_writer_pe', the chfifo was deleted"),
    ("k.delete_design(d)", "k.kivPEList_get(pes, 0)",
     "in method 'kivPEList_get', the kivList< pe > was deleted"),
    ("k.delete_design(d)", "k.kivProcList_first(procs)",
     "in method 'kivProcList_first', the kivList< proc > was deleted"),
    # Every other kind of object a design hands out, after the design is
    # deleted: its elements are detached, and so are the lists of a PE,
    # process or transducer.
    ("k.delete_design(d)", "k.port_get_port_name(cpu_port)",
     "in method 'port_get_port_name', the port was deleted"),
    ("k.delete_design(d)", "k.port_get_port_name(t_port)",
     "in method 'port_get_port_name', the port was deleted"),
    ("k.delete_design(d)", "k.interface_getName(face)", "in method 'interface_getName', the interface was deleted"),
    ("k.delete_design(d)", "k.chp2p_get_name(ch)", "in method 'chp2p_get_name', the chp2p was deleted"),
    ("k.delete_design(d)", "k.chmem_get_name(chm)", "in method 'chmem_get_name', the chmem was deleted"),
    ("k.delete_design(d)", "k.route_get_route_name(r1)",
     "in method 'route_get_route_name', the route was deleted"),
    ("k.delete_design(d)", "k.kivBusList_kivListSize(k.design_getBusList(d))",
     "in method 'design_getBusList', the design was deleted"),
    ("k.delete_design(d)", "k.kivPortList_first(cpu_ports)",
     "in method 'kivPortList_first', the kivList< port > was deleted"),
    ("k.delete_design(d)", "k.kivInterfaceList_first(faces)",
     "in method 'kivInterfaceList_first', the kivList< interface > was deleted"),
    ("k.delete_design(d)", "k.kivPortList_first(t_ports)",
     "in method 'kivPortList_first', the kivList< port > was deleted"),
    ("k.delete_design(d)", "k.proc_get_proc_name(k.kivProcList_first(dsp_procs))",
     "in method 'kivProcList_first', the kivList< proc > was deleted"),
    # A PE that only a list of the script holds.
    ("k.design_addPE(d, 'solo', 'PROCESSOR', 'SOFTCPU', False) or "
     "k.kivPEList_append(mine := k.new_kivPEList(), k.design_getPE(d, 'solo')) or k.design_delPE(d, 'solo')",
     "k.pe_get_name(k.kivPEList_first(mine))", "in method 'pe_get_name', the pe was deleted"),
]

# The design's own lists, held before the design is deleted: each is
# detached with it. (list class, the design's getter, element class)
DESIGN_LISTS = [("kivBusList", "getBusList", "bus"), ("kivConnList", "getConnList", "conn"),
                ("kivTxList", "getTXList", "tx"), ("kivChp2pList", "getChp2pList", "chp2p"),
                ("kivChmemList", "getChmemList", "chmem"), ("kivChfifoList", "get_chfifo_list", "chfifo"),
                ("kivRouteList", "getRouteList", "route")]
ROWS += [(f"(held_list := k.design_{getter}(d)) is not None and k.delete_design(d)",
          f"k.{cls}_kivListSize(held_list)", f"in method '{cls}_kivListSize', the kivList< {element} > was deleted")
         for cls, getter, element in DESIGN_LISTS]


def use_after(run_py, setup, deletion, use, helpers=""):
    return run_py(setup + f"""
assert {deletion} in (0, None)
refused(lambda: {use})
refused(lambda: {use})
print(k.design_getAPIVersion(k.new_design()))
""", helpers=helpers).splitlines()


@pytest.mark.parametrize("deletion,use,error", ROWS,
                         ids=[f"{i}-{row[1].split('(')[0][2:]}" for i, row in enumerate(ROWS)])
def test_use_after_deletion(run_py, deletion, use, error):
    assert use_after(run_py, SETUP, deletion, use) == [error, error, "0.1.0b"]


# A transducer's partition views (the script's own) once their partition
# or transducer is gone: the channel through it deleted, the transducer
# deleted, the design deleted.
PARTITION_SETUP = """
d = platform()
assert k.design_addChp2p(d, "ch", "P", "a", "Q", "c", k.KIV_UNIDIRECTIONAL) == 0
assert k.design_setChp2pRoute(d, "ch", k.design_findRoutesp2p(d, "ch")) == 0
views = k.tx_getPartitions(k.design_getTX(d, "t"))
view = k.kivPartList_get(views, 0)
assert (k.partn_get_name(view), k.partn_get_size(view)) == ("ch", "256")
"""
PARTITION_ROWS = [
    ("k.design_delChp2p(d, 'ch')", "k.partn_get_name(view)"),
    ("k.design_delChp2p(d, 'ch')", "k.partn_set_size(view, '8')"),
    ("k.design_delTX(d, 't')", "k.partn_get_size(view)"),
    ("k.design_delTX(d, 't')", "k.partn_set_size(view, '8')"),
    ("k.delete_design(d)", "k.partn_get_name(view)"),
]


@pytest.mark.parametrize("deletion,use", PARTITION_ROWS)
def test_partition_view_after_deletion(run_py, deletion, use):
    error = f"in method '{use.split('(')[0][2:]}', the partition was deleted"
    assert use_after(run_py, PARTITION_SETUP, deletion, use, helpers=PLATFORM) == [error, error, "0.1.0b"]


def test_loading_detaches_the_objects_it_replaces(run_py, tmp_path):
    saved = tmp_path / "two.vyt"
    out = run_py(SETUP + f"""
assert k.design_saveToDisk(d, {str(saved)!r}) == 0
assert k.design_loadFromDisk(d, {str(saved)!r}) == 0
refused(lambda: k.pe_get_name(cpu))
refused(lambda: k.kivPEList_kivListSize(pes))
print(k.pe_get_name(k.design_getPE(d, "cpu")))
print(k.kivPEList_kivListSize(k.design_getPEList(d)))
""")
    assert out.splitlines() == [
        "in method 'pe_get_name', the pe was deleted",
        "in method 'kivPEList_kivListSize', the kivList< pe > was deleted",
        "cpu",
        "3",
    ]


PROXY_SETUP = """
import gc
import kivxml

def make_pe():
    d = kivxml.design()
    assert d.addPE("P", "PROCESSOR", "SOFTCPU", False) == 0
    return d.getPE("P")
"""

# Objects of the proxy module reached from a design whose own proxy is gone.
PROXY_ROWS = [
    ("p = make_pe()", "p.get_name()", "'P'"),
    ("p = make_pe(); assert p.addProc('w') == 0; w = p.getProcList().get(0); del p",
     "w.get_proc_name()", "'w'"),
    ("procs = make_pe().getProcList()", "procs.kivListSize()", "0"),
    ("d = kivxml.design(); d.addBus('b', 'AMBA', 'AHB'); b = d.getBus('b'); del d",
     "b.get_name()", "'b'"),
]


@pytest.mark.parametrize("setup,use,answer", PROXY_ROWS)
def test_proxy_keeps_its_design(run_py, setup, use, answer):
    out = run_py(PROXY_SETUP + f"""
{setup}
gc.collect()
for i in range(50):
    kivxml.design()  # reuse what a freed design would have left
gc.collect()
print(repr({use}))
""")
    assert out.splitlines()[-1] == answer


def test_proxy_design_deleted_explicitly(run_py):
    out = run_py(PROXY_SETUP + """
d = kivxml.design()
d.addPE("P", "PROCESSOR", "SOFTCPU", False)
p = d.getPE("P")
k.delete_design(d)
try:
    p.get_name()
except ValueError as error:
    print(error)
del d, p
gc.collect()
print("on")
""")
    assert out.splitlines() == ["in method 'pe_get_name', the pe was deleted", "on"]


# delete_<class> on an element its design holds, and what still answers
# afterwards.
HELD_ROWS = [
    ("pe", "cpu", "k.pe_get_name(cpu)", "cpu"),
    ("proc", "p1", "k.proc_get_proc_name(p1)", "p1"),
    ("interface", "face", "k.interface_getName(face)", "out_if"),
    ("port", "cpu_port", "k.port_get_port_name(cpu_port)", "cpu_m"),
    ("bus", "b1", "k.bus_get_name(b1)", "b1"),
    ("conn", "link", "k.conn_get_bus_name(link)", "b1"),
    ("tx", "t", "k.tx_get_tx_name(t)", "T"),
    ("chp2p", "ch", "k.chp2p_get_name(ch)", "c"),
    ("chmem", "chm", "k.chmem_get_name(chm)", "cm"),
    ("chfifo", "chf", "k.chfifo_get_name(chf)", "cf"),
]


@pytest.mark.parametrize("cls,name,use,answer", HELD_ROWS, ids=[row[0] for row in HELD_ROWS])
def test_delete_of_an_element_its_design_holds(run_py, cls, name, use, answer):
    out = run_py(SETUP + f"""
refused(lambda: k.delete_{cls}({name}))
print({use})
print(k.design_saveToDisk(d, os.path.join(os.environ["HOME"], "held.vyt")))
""")
    assert out.splitlines() == [
        f"in method 'delete_{cls}', the {cls} belongs to a design: delete it there", answer, "0"]


def test_delete_of_objects_python_made(run_py):
    # What a script made itself it still frees, including a candidate route
    # and an interface its process let go.
    out = run_py(SETUP + """
k.delete_pe(k.new_pe())
k.delete_route(k.new_route("r", "cpu", "dsp", None, None))
assert k.proc_delInterface(p1, "out_if") == 0
k.delete_interface(face)
print("freed")
""")
    assert out.splitlines() == ["freed"]
