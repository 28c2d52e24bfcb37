"""What the module's setters, route lists and loaders do, one table per
family: each setter's value read back through its getter and found in the
saved design, which readcheck reads; route names added to and taken off
channels; the database loaders on each level of the bundled tree."""
import os
import subprocess

import pytest

from test_method_calls import CHANNELS
from test_search import PLATFORM

# The platform's three channels routed, so that b1 holds point-to-point and
# FIFO entries, process entries, and synchronisation and packet entries.
ROUTED = """
def routed():
    d = with_channels()
    four = k.design_get_mapping_type_ptr(d, 4)
    assert k.design_setChp2pRoute(d, "cp", k.design_findRoutesp2p(d, "cp")) == 0
    assert k.design_setChmemRoute(d, "cm", k.design_findRoutesmem(d, "cm")) == 0
    assert k.design_set_chfifo_route(d, "cf", k.design_find_routes_chfifo(d, "a", "r", four), four) == 0
    return d

def saved(d, path):
    assert k.design_saveToDisk(d, path) == 0, messages(d)
    return open(path).read()
"""


def readcheck(path):
    check = subprocess.run([os.environ["KIV_READCHECK"], "vyt", str(path)],
                           capture_output=True, text=True)
    assert check.returncode == 0, check.stderr


def run_row(run_py, tmp_path, setup, action, helpers=PLATFORM + CHANNELS + ROUTED):
    """Runs the setup and the row's action in a fresh interpreter, with
    `path` a file to save the design to; readcheck must read what was
    saved. Returns the output lines."""
    path = tmp_path / "saved.vyt"
    out = run_py(f"path = {str(path)!r}\n{setup}\n{action}\n", helpers=helpers)
    if path.exists():
        readcheck(path)
    return out.splitlines()


# Nothing of the module makes a memory-channel entry: the design is saved,
# given one by hand and loaded again.
CHMEM_ENTRY = """
given = os.path.join(os.path.dirname(path), "given.vyt")
text = saved(d, given).replace('<TXENTRY name = "t t_if1"/>',
                               '<CHMEMENTRY name = "cm" pair = "a mem"/><TXENTRY name = "t t_if1"/>')
open(given, "w").write(text)
d = k.new_design()
assert k.design_loadFromDisk(d, given) == 0
b = k.design_getBus(d, "b1")
"""
# Bus table setters on b1 (b2 for the memory): the setter's answer, the
# getter's value, and whether the saved design holds the value.
BUS_ROUND_TRIPS = [
    # setter, getter, entry name, value, set before (low bound for the high getters)
    ("bus_setp2pLowAddr", "bus_getp2pLowAddr", "cp", "0x100", ""),
    ("bus_setp2pHighAddr", "bus_getp2pHighAddr", "cp", "0x1ff", "k.bus_setp2pLowAddr(b, 'cp', '0x100')"),
    ("bus_setfifoLowAddr", "bus_getfifoLowAddr", "cf", "0x200", ""),
    ("bus_setfifoHighAddr", "bus_getfifoHighAddr", "cf", "0x2ff", "k.bus_setfifoLowAddr(b, 'cf', '0x200')"),
    ("bus_setChHighAddr", "bus_getChHighAddr", "cp", "0x1ee", "k.bus_setChLowAddr(b, 'cp', '0x100')"),
    ("bus_setChHighAddr", "bus_getChHighAddr", "cf", "0x2ee", "k.bus_setChLowAddr(b, 'cf', '0x200')"),
    ("bus_setp2memLowAddr", "bus_getp2memLowAddr", "cm", "0x300", CHMEM_ENTRY),
    ("bus_setp2memHighAddr", "bus_getp2memHighAddr", "cm", "0x3ff", CHMEM_ENTRY),
    ("bus_setprocLowAddr", "bus_getprocLowAddr", "a", "0x400", ""),
    ("bus_setprocHighAddr", "bus_getprocHighAddr", "a", "0x4ff", ""),
    ("bus_setmemHighAddr", "bus_getmemHighAddr", "mem", "0x5ff", ""),
    ("bus_setPollFreq", "bus_getPollFreq", "cp", "1000", ""),
    ("bus_setSensitivity", "bus_getSensitivity", "cp", "HIGH", ""),
    ("bus_setPacketization", "bus_getPacketization", "cp", "COMPILE_TIME", ""),
    ("bus_setTransferType", "bus_getTransferType", "cp", "BURST", ""),
    ("bus_setPacketSize", "bus_getPacketSize", "cp", "64", ""),
    ("bus_setprocEnable", "bus_isProcEnabled", "a", "TRUE", ""),
]


# The entry attribute each setter writes, by a part of its name.
ENTRY_ATTRIBUTES = [("LowAddr", "lowaddr"), ("HighAddr", "highaddr"), ("PollFreq", "pollfreq"),
                    ("Sensitivity", "sensitivity"), ("Packetization", "pktsizing"),
                    ("TransferType", "transfertype"), ("PacketSize", "pktsize"), ("Enable", "enable")]


@pytest.mark.parametrize("setter, getter, name, value, before", BUS_ROUND_TRIPS,
                         ids=[f"{row[0][4:]}-{row[2]}" for row in BUS_ROUND_TRIPS])
def test_bus_table_round_trips(run_py, tmp_path, setter, getter, name, value, before):
    bus = "b2" if name == "mem" else "b1"
    attribute = next(attr for part, attr in ENTRY_ATTRIBUTES if part in setter)
    out = run_row(run_py, tmp_path, f"d = routed()\nb = k.design_getBus(d, {bus!r})\n{before}", f"""
def entry_holds():
    \"\"\"Some entry of the name in the saved design has the value.\"\"\"
    return any('name = "{name}"' in line and '{attribute} = "{value}"' in line
               for line in saved(d, path).splitlines())
print(k.{getter}(b, {name!r}) != {value!r})
print(k.{setter}(b, {name!r}, {value!r}), k.{getter}(b, {name!r}), entry_holds())
""")
    assert out[0] == "True"
    assert out[1:] == [f"0 {True if getter == 'bus_isProcEnabled' else value} True"]


# Channel ends: object, setter call, the reads that must show the value,
# the value, and the attribute the saved design then holds.
CHANNEL_ENDS = [
    ("chp2p_set_proc1(cp, 'a2')", "k.chp2p_get_proc1(cp), k.chp2p_get_src(cp)", "a2 a2", 'proc1 = "a2"'),
    ("chp2p_setInterface1(cp, 'if_a')", "k.chp2p_getInterface1(cp)", "if_a", 'interface1 = "if_a"'),
    ("chp2p_set_proc2(cp, 'r')", "k.chp2p_get_proc2(cp), k.chp2p_get_dest(cp)", "r r", 'proc2 = "r"'),
    ("chp2p_setInterface2(cp, 'if_c')", "k.chp2p_getInterface2(cp)", "if_c", 'interface2 = "if_c"'),
    ("chp2p_set_direction(cp, 'BIDIRECTIONAL')", "k.chp2p_get_direction(cp)", "BIDIRECTIONAL",
     'type = "BIDIRECTIONAL"'),
    ("chmem_setInterface1(cm, 'if_m')", "k.chmem_getInterface1(cm)", "if_m", 'interface1 = "if_m"'),
    ("chmem_set_direction(cm, 'RD')", "k.chmem_get_direction(cm)", "RD", 'memory = "mem" type = "RD"'),
    ("chfifo_set_writer_proc(cf, 'a2')",
     "k.chfifo_get_writer_proc_name(cf), k.chfifo_get_src(cf), k.proc_get_proc_name(k.chfifo_get_writer_proc(cf))",
     "a2 a2 a2", 'writer_proc = "a2"'),
    ("chfifo_set_src(cf, 'a2')", "k.chfifo_get_writer_proc_name(cf)", "a2", 'writer_proc = "a2"'),
    ("chfifo_set_reader_proc(cf, 'c')",
     "k.chfifo_get_reader_proc_name(cf), k.chfifo_get_dest(cf), k.proc_get_proc_name(k.chfifo_get_reader_proc(cf)), k.pe_get_name(k.chfifo_get_reader_pe(cf))",
     "c c c Q", 'reader_proc = "c"'),
    ("chfifo_set_dest(cf, 'c')", "k.chfifo_get_reader_proc_name(cf)", "c", 'reader_proc = "c"'),
    ("chfifo_set_writer_interface(cf, 'if_w')", "k.chfifo_get_writer_interface_name(cf)", "if_w",
     'interface1 = "if_w"'),
    ("chfifo_set_reader_interface(cf, 'if_r')", "k.chfifo_get_reader_interface_name(cf)", "if_r",
     'interface2 = "if_r"'),
    ("chfifo_set_reader(cf, 'c', 'if_c')",
     "k.chfifo_get_reader_proc_name(cf), k.chfifo_get_reader_interface_name(cf)", "c if_c",
     'interface2 = "if_c"'),
    ("chfifo_set_SM(cf, 'mem')", "k.chfifo_display_SM(cf), k.pe_get_name(k.chfifo_get_SM(cf))", "mem Q",
     'memory_id = "mem"'),
    ("chfifo_set_fifo_manager(cf, 'P')", "k.chfifo_get_fifo_manager(cf)", "P", 'fifo_manager = "P"'),
]


@pytest.mark.parametrize("setter, reads, shown, attribute", CHANNEL_ENDS,
                         ids=[row[0].split("(")[0] for row in CHANNEL_ENDS])
def test_channel_end_round_trips(run_py, tmp_path, setter, reads, shown, attribute):
    setup = ("d = with_channels()\n"
             "cp, cm, cf = k.design_getChp2p(d, 'cp'), k.design_getChmem(d, 'cm'), k.design_get_chfifo(d, 'cf')")
    out = run_row(run_py, tmp_path, setup, f"""
print({attribute!r} in saved(d, path))
print(k.{setter})
print(*[{reads}])
print({attribute!r} in saved(d, path))
""")
    # The point-to-point and memory-channel setters answer nothing, the FIFO ones 0.
    assert out == ["False", "0" if setter.startswith("chfifo") else "None", shown, "True"]


# Route lists of each kind of channel: the routed channel's route objects
# are the routes it names; adding a name of another route lists it; taking
# the channel's own route off takes it out of the design.
ROUTE_LISTS = {
    "chp2p": ("k.design_getChp2p(d, 'cp')", (
        "k.chp2p_get_routes", "k.chp2p_get_routes_list", "k.chp2p_add_routes", "k.chp2p_del_routes")),
    "chmem": ("k.design_getChmem(d, 'cm')", (
        "k.chmem_get_routes", "k.chmem_get_routes_list", "k.chmem_add_routes", "k.chmem_del_routes")),
    "chfifo": ("k.design_get_chfifo(d, 'cf')", (
        "k.chfifo_get_routes", "k.chfifo_get_routes_list", "k.chfifo_add_routes", "k.chfifo_del_routes")),
}


@pytest.mark.parametrize("kind", ROUTE_LISTS)
def test_channel_route_lists(run_py, tmp_path, kind):
    channel, (get_routes, get_routes_list, add_routes, del_routes) = ROUTE_LISTS[kind]
    out = run_row(run_py, tmp_path, f"d = routed()\nc = {channel}", f"""
def objects():
    return [k.route_get_route_name(r) for r in items({get_routes_list}(c), "kivRouteList")]
own = items({get_routes}(c))
others = [r for r in route_names(d) if r not in own]
print(len(own), len(others), objects() == own)
print({add_routes}(c, chars(others[0])), objects() == own + others[:1])
print({del_routes}(c, chars(*own)), objects() == others[:1], [r for r in own if r in route_names(d)])
print({del_routes}(c, chars("no_route")))
saved(d, path)
""")
    assert out == ["1 2 True", "0 True", "0 True []", "22"]


# Single effects on the routed design: the code's output lines. `same()`
# tells whether the design saves to the bytes it saved to before the row.
EFFECTS = [
    ("bus entry lists", """
b1 = k.design_getBus(d, "b1")
print([k.chp2p_get_name(c) for c in items(k.bus_getAllp2p(b1), "kivChp2pList")],
      [k.chfifo_get_name(c) for c in items(k.bus_get_all_chfifo(b1), "kivChfifoList")],
      items(k.bus_getAllp2mem(b1), "kivChmemList"))
""", ["['cp'] ['cf', 'cf'] []"]),
    ("bus_unSetAddress", """
assert k.design_addChp2p(d, "a_c", "P", "a", "Q", "c", "UNIDIRECTIONAL") == 0
b1 = k.design_getBus(d, "b1")
print(k.bus_setAddress(b1, "a_c", "a", "c", "a", 4), 'pair = "a c"' in saved(d, path))
print(k.bus_unSetAddress(b1, "a", "c", "a"), 'pair = "a c"' in saved(d, path),
      [k.chp2p_get_name(c) for c in items(k.bus_getAllp2p(b1), "kivChp2pList")])
""", ["0 True", "0 False ['cp']"]),
    ("memory address changes do nothing", """
b2 = k.design_getBus(d, "b2")
before = saved(d, path)
print(k.bus_chMemAddress(b2, "Q", "c", 8), k.bus_unSetMemAddress(b2, "Q", "c"), saved(d, path) == before)
""", ["0 0 True"]),
    ("pe_getLocalChannels", """
assert k.design_addChp2p(d, "loc", "P", "a", "P", "a2", "UNIDIRECTIONAL") == 0
assert k.design_setChp2pRoute(d, "loc", k.design_findRoutesp2p(d, "loc")) == 0
P = k.design_getPE(d, "P")
print(items(k.pe_getLocalChannels(P, 10000)), items(k.pe_getLocalChannels(P, 10004)),
      items(k.pe_getLocalChannels(k.design_getPE(d, "Q"), 10000)))
""", ["['loc'] [] []"]),
    ("tx setters", """
t = k.design_getTX(d, "t")
print([k.port_get_port_name(p) for p in items(k.tx_getPortList(t), "kivPortList")])
print(k.tx_setFifoStyle(t, "SHARED"), k.tx_getFifoStyle(t), 'partstyle = "SHARED"' in saved(d, path))
print(k.tx_set_pkt_sched_policy(t, "RR"), k.tx_get_pkt_sched_policy(t),
      saved(d, path).count('arbpolicy = "RR"'))
before = saved(d, path)
k.tx_set_tx_type(t, "BRIDGE")
print(k.tx_get_tx_type(t), saved(d, path) == before)
""", ["['t_if1', 't_if2']", "0 SHARED True", "0 RR 2", "KIVTX True"]),
    ("conn setters", """
c = k.design_getConn(d, "R", "R_0")
k.conn_set_conn_type(c, "MS")
k.conn_set_port_if_name(c, "R_1")
k.conn_set_pe_tx_name(c, "Q")
print(k.conn_get_conn_type(c), k.conn_get_port_if_name(c), k.conn_get_pe_tx_name(c),
      '<CONN pe = "Q" bus = "b1" peRole = "MS" port = "R_1"/>' in saved(d, path))
""", ['MS R_1 Q True']),
    ("route setters", """
r = k.design_getRoute(d, "RT_0_P_R")
k.route_set_src(r, "R")
k.route_set_dest(r, "P")
print(k.route_get_src(r), k.route_get_dest(r), 'name = "RT_0_P_R" srcpe = "R" destpe = "P"' in saved(d, path))
""", ["R P True"]),
    ("chfifo route", """
cf = k.design_get_chfifo(d, "cf")
print(k.route_get_route_name(k.chfifo_get_route(cf)))
print(k.chfifo_set_route(cf, "RT_1_P_Q"), k.chfifo_get_route_name(cf),
      k.route_get_route_name(k.chfifo_get_route(cf)), 'route = "RT_1_P_Q"' in saved(d, path))
print(k.chfifo_set_route(cf, "none_such"), k.chfifo_get_route(cf))
""", ["RT_0_P_R", "0 RT_1_P_Q RT_1_P_Q True", "0 None"]),
    ("chfifo interfaces", """
cf = k.design_get_chfifo(d, "cf")
a, r = k.pe_getProc(k.design_getPE(d, "P"), "a"), k.pe_getProc(k.design_getPE(d, "R"), "r")
assert k.proc_addInterface(a, "w_if", "Send") == 0 and k.proc_addInterface(r, "r_if", "Receive") == 0
print(k.chfifo_get_writer_interface(cf), k.chfifo_get_reader_interface(cf))
k.chfifo_set_writer_interface(cf, "w_if")
k.chfifo_set_reader_interface(cf, "r_if")
print(k.interface_getName(k.chfifo_get_writer_interface(cf)),
      k.interface_getName(k.chfifo_get_reader_interface(cf)))
k.chfifo_set_reader_interface(cf, "w_if")
print(k.chfifo_get_reader_interface(cf))
""", ["None None", "w_if r_if", "None"]),
    # A channel keeps its own tree element: a second channel object on one
    # element would outlive it or free it twice.
    ("chmem_setTreeDS", """
view = k.new_chmem()
refused(lambda: k.chmem_setTreeDS(view, k.chmem_getTreeDS(k.design_getChmem(d, "cm"))))
k.chmem_setTreeDS(view, None)
k.chmem_set_direction(view, "RD")
print(k.chmem_get_name(view), k.chmem_get_direction(k.design_getChmem(d, "cm")))
""", ["in method 'chmem_setTreeDS', a channel keeps its own tree element", "None WR"]),
    ("range_set_range", """
r, s = k.new_range(), k.new_range()
k.range_set_range(r, 16, 31)
k.range_set_range(s, 48, 63)
# LOWER (1): r ends before s begins, 17 addresses on.
print(k.range_get_range(r), k.range_compare(r, s), k.range_gap(r, s), k.range_compare(s, r))
""", ["[16, 31] 1 17 0"]),
]


@pytest.mark.parametrize("code, expected", [row[1:] for row in EFFECTS], ids=[row[0] for row in EFFECTS])
def test_single_effects(run_py, tmp_path, code, expected):
    out = run_row(run_py, tmp_path, "d = routed()", code + "saved(d, path)\n")
    assert out == expected


# Each level of the bundled database tree loaded on its own: its id and the
# ids of the children its file names (loaded from their directories).
DB_LEVELS = [
    ("k.DBComponent_load_from_disk", "new_DBComponent", "pe/kiv.qob", "PE",
     "k.DBComponent_get_category_list", "qobCategoryList", ["PROCESSOR"]),
    ("k.DBCategory_load_from_disk", "new_DBCategory", "pe/proc/kiv.qob", "PROCESSOR",
     "k.DBCategory_get_type_list", "qobTypeList", ["MB", "ARM"]),
    ("k.DBType_load_from_disk", "new_DBType", "sw/os/ucos1/kiv.qob", "UCOS",
     "k.DBType_get_target_list", "qobTargetList", ["ARM"]),
    ("k.DBTarget_load_from_disk", "new_DBTarget", "sw/os/ucos1/arm/kiv.qob", "ARM",
     "k.DBTarget_get_xcomp_list", "qobXcompList", ["gcc"]),
    ("k.DBXcomp_load_from_disk", "new_DBXcomp", "sw/os/ucos1/arm/gcc/kiv.qob", "gcc", None, None, []),
]


@pytest.mark.parametrize("load, new, file, node_id, children, vector, child_ids", DB_LEVELS,
                         ids=[row[1][4:] for row in DB_LEVELS])
def test_database_levels_load_alone(run_py, test_data, load, new, file, node_id, children, vector,
                                    child_ids):
    listed = (f"v = {children}(node)\n"
              f"print([k.DBModule_get_id(k.{vector}___getitem__(v, i)) for i in range(k.{vector}_size(v))])"
              if children else "print([])")
    out = run_py(f"""
root = {test_data!r} + "/qob/tree/"
node = k.{new}()
print({load}(node, root + {file!r}) == k.KIV_DB_ERROR_BASE, k.DBModule_get_id(node))
{listed}
print({load}(k.{new}(), root + "no/such/kiv.qob") == k.KIV_DB_ERROR_FAIL_FOPEN)
""")
    assert out.splitlines() == [f"True {node_id}", str(child_ids), "True"]


def test_type_component_kind_follows_its_parents(run_py, test_data):
    out = run_py(f"""
alone = k.new_DBType()
assert k.DBType_load_from_disk(alone, {test_data!r} + "/qob/tree/pe/proc/arm/kiv.qob") == k.KIV_DB_ERROR_BASE
print(k.DBType_get_component_type(alone))
top = k.new_DBTop()
assert k.DBTop_load_from_disk(top, {test_data!r} + "/qob/tree/kiv.qob") == k.KIV_DB_ERROR_BASE
comps = k.DBTop_get_component_list(top)
for c in range(k.qobComponentList_size(comps)):
    comp = k.qobComponentList___getitem__(comps, c)
    cats = k.DBComponent_get_category_list(comp)
    for i in range(k.qobCategoryList_size(cats)):
        types = k.DBCategory_get_type_list(k.qobCategoryList___getitem__(cats, i))
        for j in range(k.qobTypeList_size(types)):
            t = k.qobTypeList___getitem__(types, j)
            kind = k.DBType_get_component_type(t)
            print(k.DBModule_get_id(comp), k.DBModule_get_id(t), kind == k.DBComponent_get_my_type(comp),
                  kind != 0)
""")
    # A type loaded alone has no component above it; WEIRD is no known kind.
    assert out.splitlines() == [
        "0", "PE MB True True", "PE ARM True True", "COMM AHB True True", "SW UCOS True True",
        "SW UCOS True True", "MEM BLK True True", "WEIRD T True False",
    ]
