"""Deletion cascades through the module: deleting a transducer, a process
(a FIFO writer whose channel has a manager process, the manager itself), a
PE with a memory, a bus and routes leaves no name in the design that names
something gone, and nothing crashes. After each step the walker checks every
name a script can read, and the design is written out, read back by readcheck,
loaded and saved again to the same bytes in a fresh interpreter, and every
name the file holds is resolved against the file's own elements."""
import os
import pathlib
import subprocess
import xml.etree.ElementTree as ET

import pytest

from conftest import setting
from test_search import PLATFORM

HERE = pathlib.Path(__file__).resolve().parent

WALKER = """
snapshots = [0]

def dangling(d):
    \"\"\"Names that resolve to nothing: routes' ends, buses and transducers;
    channels' ends, routes and memories. The design is also written to the
    next snapshot file, which the test checks once the run is over.\"\"\"
    snapshots[0] += 1
    saved = os.path.join(os.environ["SNAPSHOTS"], "step%d.vyt" % snapshots[0])
    assert k.design_saveToDisk(d, saved) == 0, saved
    bad = []
    def need(ok, what):
        if not ok:
            bad.append(what)
    for r in items(k.design_getRouteList(d), "kivRouteList"):
        name = k.route_get_route_name(r)
        for pe in (k.route_get_src(r), k.route_get_dest(r)):
            need(k.design_getPE(d, pe) is not None, f"{name}: PE {pe}")
        for b in items(k.route_get_busses(r)):
            need(k.design_getBus(d, b) is not None, f"{name}: bus {b}")
        for t in items(k.route_get_txs(r)):
            need(k.design_getTX(d, t) is not None, f"{name}: transducer {t}")
    def routes_exist(ch, names):
        for r in names:
            need(k.design_getRoute(d, r) is not None, f"{ch}: route {r}")
    def proc_exists(ch, p):
        need(p is not None and k.design_getPEofProc(d, p) is not None, f"{ch}: process {p}")
    for c in items(k.design_getChp2pList(d), "kivChp2pList"):
        name = k.chp2p_get_name(c)
        proc_exists(name, k.chp2p_get_proc1(c))
        proc_exists(name, k.chp2p_get_proc2(c))
        routes_exist(name, items(k.chp2p_get_routes(c)))
    for c in items(k.design_getChmemList(d), "kivChmemList"):
        name = k.chmem_get_name(c)
        proc_exists(name, k.chmem_get_src(c))
        need(k.design_getPEofMem(d, k.chmem_get_dest(c)) is not None, f"{name}: memory")
        routes_exist(name, items(k.chmem_get_routes(c)))
    for c in items(k.design_get_chfifo_list(d), "kivChfifoList"):
        name = k.chfifo_get_name(c)
        proc_exists(name, k.chfifo_get_writer_proc_name(c))
        proc_exists(name, k.chfifo_get_reader_proc_name(c))
    return bad

def channels(d):
    return sorted([k.chp2p_get_name(c) for c in items(k.design_getChp2pList(d), "kivChp2pList")] +
                  [k.chfifo_get_name(c) for c in items(k.design_get_chfifo_list(d), "kivChfifoList")] +
                  [k.chmem_get_name(c) for c in items(k.design_getChmemList(d), "kivChmemList")])

def routes(d):
    return sorted(k.route_get_route_name(r) for r in items(k.design_getRouteList(d), "kivRouteList"))
"""


# What each name-holding attribute of a design file names: (element, attribute)
# to the kinds of elements it may name. A None element is any element.
PARTY = ("process", "pe", "txif", "memory")
NAMED = {
    ("CONN", "pe"): ("pe", "tx"), ("CONN", "bus"): ("bus",),
    (None, "srcpe"): ("pe",), (None, "destpe"): ("pe",),
    (None, "busses"): ("bus",), (None, "txs"): ("tx",),
    ("CHP2P", "proc1"): ("process",), ("CHP2P", "proc2"): ("process",),
    ("CHMEM", "proc1"): ("process",), ("CHMEM", "memory"): ("memory",),
    ("CHFIFO", "writer_proc"): ("process",), ("CHFIFO", "reader_proc"): ("process",),
    ("CHFIFO", "route"): ("route",), ("CHFIFO", "fifo_manager"): ("process",),
    ("CHFIFO", "memory_id"): ("memory",),
    ("CHFIFO", "writer_bus"): ("bus",), ("CHFIFO", "reader_bus"): ("bus",),
    (None, "routes"): ("route",),
    ("PORT", "anchor"): ("channel",),
    ("SYNCENTRY", "chname"): ("channel",), ("SYNCENTRY", "initiator"): PARTY,
    ("SYNCENTRY", "resettor"): PARTY, ("SYNCENTRY", "flagLocation"): PARTY,
    ("CHP2PENTRY", "name"): ("channel",), ("CHMEMENTRY", "name"): ("channel",),
    ("CHFIFOENTRY", "name"): ("channel",), (None, "pair"): PARTY,
    ("PROCENTRY", "name"): ("process",), ("MEMENTRY", "name"): ("memory",),
    # A transducer and its interface, or a memory PE and its first memory.
    ("TXENTRY", "name"): ("tx", "txif", "pe", "memory"),
    ("PKTENTRY", "chname"): ("channel",),
    ("ARBPRIO", "pename"): ("pe", "tx"), ("PRIOENTRY", "procname"): ("process",),
    ("TXREQ", "srcprocs"): PARTY, ("TXREQ", "destprocs"): PARTY,
    ("TX", "chlist"): ("channel",), ("PARTITION", "channels"): ("channel",),
    ("BUS", "parked_pe"): ("pe",),
}
KINDS = {"PE": "pe", "TX": "tx", "TXIF": "txif", "BUS": "bus", "LEAF": "process",
         "MEMORY": "memory", "ROUTE": "route", "CHP2P": "channel", "CHMEM": "channel",
         "CHFIFO": "channel"}


def file_dangling(path):
    """The names in the design file that name no element of the file."""
    root = ET.parse(path).getroot()
    known = {kind: set() for kind in KINDS.values()}
    for element in root.iter():
        if element.tag in KINDS and "name" in element.attrib:
            known[KINDS[element.tag]].add(element.get("name"))
    bad = []
    for element in root.iter():
        for attribute, value in element.attrib.items():
            kinds = NAMED.get((element.tag, attribute), NAMED.get((None, attribute)))
            if kinds is None:
                continue
            for name in value.split():
                if not any(name in known[kind] for kind in kinds):
                    bad.append(f"{element.tag} {element.get('name', '')} {attribute}: {name}")
    return bad


RESAVE = """
import json
results = {}
for path, again in json.loads(os.environ["RESAVE_PAIRS"]):
    d = k.new_design()
    loaded = k.design_loadFromDisk(d, path)
    saved = k.design_saveToDisk(d, again) if loaded == 0 else None
    same = saved == 0 and open(path, "rb").read() == open(again, "rb").read()
    results[os.path.basename(path)] = [loaded, saved, same]
    k.delete_design(d)
print(json.dumps(results))
"""


def resave_problems(run_py, files):
    """Loads every design file in one fresh interpreter and saves it again
    under its own name in another directory: the files whose load or save
    fails or whose bytes change, with the load's and the save's answers."""
    import json
    again = run_py.tmp / "resaved"
    again.mkdir(exist_ok=True)
    pairs = [(str(path), str(again / path.name)) for path in files]
    out = run_py(RESAVE, extra_env={"RESAVE_PAIRS": json.dumps(pairs)})
    results = json.loads(out.splitlines()[-1])
    return {name: r for name, r in results.items() if r != [0, 0, True]}


def check_design_files(run_py, files):
    """readcheck reads each file, each name it holds resolves, and a fresh
    interpreter loads and saves it again to the same bytes."""
    for path in files:
        check = subprocess.run([setting("KIV_READCHECK"), "vyt", str(path)],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        assert check.returncode == 0, f"{path.name}: {check.stdout}"
        assert file_dangling(path) == [], path.name
    assert resave_problems(run_py, files) == {}


@pytest.fixture
def walked(run_py):
    """Runs the code like run_py, then checks every design file the walker
    wrote (check_design_files)."""
    def run(code, helpers):
        snapshots = run_py.tmp / "snapshots"
        snapshots.mkdir()
        out = run_py(code, helpers=helpers, extra_env={"SNAPSHOTS": str(snapshots)})
        files = sorted(snapshots.glob("step*.vyt"))
        assert files, "the run wrote no design file"
        check_design_files(run_py, files)
        run.files = files
        return out
    return run


def test_the_file_walker_finds_names_of_nothing(tmp_path):
    path = tmp_path / "d.vyt"
    path.write_text("""<DESIGN name = "d">
    <PE name = "P"><LEAF name = "a"><PORT anchor = "gone"/></LEAF></PE>
    <BUS name = "b"><SYNCTABLE><SYNCENTRY chname = "c" initiator = "a" resettor = "x"/></SYNCTABLE>
      <ADDRTABLE><PROCENTRY name = "a"/><MEMENTRY name = "m"/></ADDRTABLE></BUS>
    <CHP2P name = "c" proc1 = "a" proc2 = "a" routes = "R1 R2"/>
    <ROUTE name = "R1" srcpe = "P" destpe = "P" busses = "b b3"/>
    <CHFIFO name = "f" writer_proc = "a" reader_proc = "a" fifo_manager = "fm"/>
    </DESIGN>""")
    assert file_dangling(path) == [
        "PORT  anchor: gone",
        "SYNCENTRY  resettor: x",
        "MEMENTRY m name: m",
        "CHP2P c routes: R2",
        "ROUTE R1 busses: b3",
        "CHFIFO f fifo_manager: fm",
    ]


def test_transducer_process_and_pe(walked):
    out = walked(
        """
        d = platform()
        k.design_genRoutes(d)
        assert k.design_addChmem(d, "mc", "P", "a2", "Q", "mem", "WR") == 0
        found = k.design_findRoutesmem(d, "mc")
        print(k.design_setChmemRoute(d, "mc", found), dangling(d))
        # Every route crosses t: its requests name them all.
        print(k.design_delTX(d, "t"), routes(d), len(channels(d)), dangling(d))
        print(k.pe_delProc(k.design_getPE(d, "P"), "a"), channels(d), dangling(d))
        # Q's process and memory go with their channels.
        print(k.design_delPE(d, "Q"), channels(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER,
    )
    assert out.splitlines() == [
        "0 []",
        "0 [] 11 []",
        "0 ['CH_a2_c', 'CH_a2_r', 'CH_c_a2', 'CH_c_r', 'CH_r_a2', 'CH_r_c', 'mc'] []",
        "0 ['CH_a2_r', 'CH_r_a2'] []",
    ]


def test_fifo_writer_and_its_manager(walked):
    out = walked(
        """
        d = platform()
        assert k.design_addPE(d, "S", "ARM") == 0
        sl = k.design_getPE(d, "S")
        assert k.pe_addProc(sl, "s1") == 0 and k.pe_addProc(sl, "s2") == 0
        assert k.pe_addPort(sl, "S_0") == 0
        assert k.design_addConn(d, "S", "S_0", "S", "b1") == 0
        assert k.design_add_chfifo(d, "f", "R", "r", "S", "s1") == 0
        assert k.design_add_chfifo(d, "g", "R", "r", "S", "s2") == 0
        one = k.design_get_mapping_type_ptr(d, 1)
        for ch, reader in (("f", "s1"), ("g", "s2")):
            print(k.design_set_chfifo_route(d, ch, k.design_find_routes_chfifo(d, "r", reader, one), one))
        procs = lambda pe: [k.proc_get_proc_name(p) for p in items(k.pe_getProcList(k.design_getPE(d, pe)), "kivProcList")]
        print(procs("R"), routes(d), dangling(d))
        # Deleting a manager deletes its channel first.
        print(k.pe_delProc(k.design_getPE(d, "R"), "fifo_manager_g"), channels(d), procs("R"), dangling(d))
        # The writer takes its channel and that channel's manager with it.
        print(k.pe_delProc(k.design_getPE(d, "R"), "r"), channels(d), procs("R"), routes(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER,
    )
    assert out.splitlines() == [
        "0",
        "0",
        "['r', 'fifo_manager_f', 'fifo_manager_g'] ['FIFO_RT_0_R_S', 'FIFO_RT_1_R_S'] []",
        "0 ['f'] ['r', 'fifo_manager_f'] []",
        "0 [] [] [] []",
    ]


def test_bus_and_routes_by_name(walked):
    out = walked(
        """
        d = platform()
        k.design_genRoutes(d)
        # A route deleted by the channel's own string of its name.
        c = k.design_getChp2p(d, "CH_a_c")
        name = items(k.chp2p_get_routes(c))[0]
        print(k.design_delRoute(d, name), items(k.chp2p_get_routes(c)), dangling(d))
        # t's disconnection from b2 takes every route its requests name; Q's
        # takes the channels of c.
        print(k.design_delBus(d, "b2"), routes(d), channels(d), dangling(d))
        print(k.design_delBus(d, "b1"), routes(d), channels(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER,
    )
    assert out.splitlines() == [
        "0 [] []",
        "0 [] ['CH_a2_r', 'CH_a_r', 'CH_r_a', 'CH_r_a2'] []",
        "0 [] [] []",
    ]


def test_disconnecting_a_pe_with_a_channel_inside(walked):
    out = walked(
        """
        d = platform()
        assert k.design_addChp2p(d, "inner", "P", "a", "P", "a2", "UNIDIRECTIONAL") == 0
        assert k.design_addChp2p(d, "out", "R", "r", "P", "a", "UNIDIRECTIONAL") == 0
        found = k.design_findRoutesp2p(d, "out")
        print(k.design_setChp2pRoute(d, "out", found), routes(d))
        # Both ends of inner are on P: collected twice, deleted once; out
        # goes with its route although it runs over b1 and t.
        print(k.design_delConn(d, "P", "P_0"), channels(d), routes(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER,
    )
    assert out.splitlines() == [
        "0 ['RT_0_R_P']",
        "0 [] [] []",
    ]


def test_unrouting_a_fifo_mapped_to_a_pe_removes_its_manager(walked):
    out = walked(
        """
        d = platform()
        assert k.design_addPE(d, "S", "ARM") == 0
        assert k.pe_addProc(k.design_getPE(d, "S"), "s1") == 0
        assert k.pe_addPort(k.design_getPE(d, "S"), "S_0") == 0
        assert k.design_addConn(d, "S", "S_0", "S", "b1") == 0
        assert k.design_add_chfifo(d, "f", "R", "r", "S", "s1") == 0
        procs = lambda pe: [k.proc_get_proc_name(p) for p in items(k.pe_getProcList(k.design_getPE(d, pe)), "kivProcList")]
        c = k.design_get_chfifo(d, "f")
        # The writer's PE holds the manager: the whole route is taken away.
        one = k.design_get_mapping_type_ptr(d, 1)
        print(k.design_set_chfifo_route(d, "f", k.design_find_routes_chfifo(d, "r", "s1", one), one),
              procs("R"), dangling(d))
        print(k.design_unset_chfifo_route(d, "f"), procs("R"), k.chfifo_get_fifo_manager(c), dangling(d))
        # The reader's PE holds it: the route is deleted.
        two = k.design_get_mapping_type_ptr(d, 2)
        print(k.design_set_chfifo_route(d, "f", k.design_find_routes_chfifo(d, "r", "s1", two), two),
              procs("S"), dangling(d))
        print(k.design_delRoute(d, k.chfifo_get_route_name(c)), procs("S"), k.chfifo_get_fifo_manager(c),
              routes(d), channels(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER,
    )
    assert out.splitlines() == [
        "0 ['r', 'fifo_manager_f'] []",
        "0 ['r'] None []",
        "0 ['s1', 'fifo_manager_f'] []",
        "0 ['s1'] None [] ['f'] []",
    ]
    # Neither the manager nor an entry naming the channel is left.
    for path in walked.files[1::2]:
        text = path.read_text()
        assert "fifo_manager_f" not in text and 'chname = "f"' not in text, path.name


def test_fifo_routes_through_a_deleted_transducer(walked):
    out = walked(
        """
        d = platform()
        assert k.design_add_chfifo(d, "f", "P", "a", "Q", "c") == 0
        across = k.design_get_mapping_type_ptr(d, 4)
        print(k.design_set_chfifo_route(d, "f", k.design_find_routes_chfifo(d, "a", "c", across), across),
              k.chfifo_get_route_name(k.design_get_chfifo(d, "f")), dangling(d))
        print(k.design_delTX(d, "t"), routes(d), channels(d),
              k.chfifo_get_route_name(k.design_get_chfifo(d, "f")), dangling(d))
        """,
        helpers=PLATFORM + WALKER,
    )
    assert out.splitlines() == [
        "0 RT_0_P_Q []",
        "0 [] ['f'] None []",
    ]
    routed, after = (path.read_text() for path in walked.files)
    assert 'chname = "f"' in routed and 'CHFIFOENTRY name = "f"' in routed
    assert '"f"' not in after.replace('CHFIFO name = "f"', "").replace('anchor = "f"', "")


def test_a_route_made_by_hand_goes_with_its_transducer(walked):
    out = walked(
        """
        d = platform()
        # No channel carries the route, so no request of t names it.
        assert k.design_addRoute(d, "hand", "P", "Q", chars("b1", "b2"), chars("t")) == 0
        assert k.design_addRoute(d, "near", "P", "R", chars("b1"), chars()) == 0
        print(routes(d), dangling(d))
        print(k.design_delTX(d, "t"), routes(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER,
    )
    assert out.splitlines() == [
        "['hand', 'near'] []",
        "0 ['near'] []",
    ]


MEMORY_PE = """
def with_memory_pe(d):
    \"\"\"Adds M, a memory PE (memories main_mem and extra), a slave on b1.\"\"\"
    assert k.design_addPE(d, "M", "MEMORY") == 0
    m = k.design_getPE(d, "M")
    assert k.pe_addMem(m, "extra") == 0
    assert k.pe_addPort(m, "M_0") == 0
    assert k.design_addConn(d, "M", "M_0", "S", "b1") == 0
    return m

def tx_entries(d, bus):
    \"\"\"The TXENTRY names of the bus's address table, as the file holds them.\"\"\"
    saved = os.path.join(os.environ["SNAPSHOTS"], "entries.vyt")
    assert k.design_saveToDisk(d, saved) == 0
    import xml.etree.ElementTree as ET
    for b in ET.parse(saved).getroot().iter("BUS"):
        if b.get("name") == bus:
            return [e.get("name") for e in b.iter("TXENTRY")]
    return None
"""


@pytest.mark.parametrize("step, entries", [
    # The first memory renamed, then deleted: the entry names the first
    # memory there is.
    ('k.pe_setMemName(m, "main_mem", "store")', ["t t_if1", "M store"]),
    ('k.pe_delMem(m, "main_mem")', ["t t_if1", "M extra"]),
    ('k.pe_delMem(m, "main_mem"), k.pe_delMem(m, "extra")', ["t t_if1"]),
    # The PE goes with its memories and its connection.
    ('k.design_delPE(d, "M")', ["t t_if1"]),
    ('k.design_delConn(d, "M", "M_0")', ["t t_if1"]),
])
def test_the_entry_of_a_memory_pe_names_what_is_there(walked, step, entries):
    out = walked(
        f"""
        d = platform()
        m = with_memory_pe(d)
        print(tx_entries(d, "b1"), dangling(d))
        {step}
        print(tx_entries(d, "b1"), dangling(d))
        """,
        helpers=PLATFORM + WALKER + MEMORY_PE,
    )
    assert out.splitlines() == [
        "['t t_if1', 'M main_mem'] []",
        f"{entries} []",
    ]


IDLE_ROUTES = """
def idle_routes(d):
    \"\"\"The routes of the design that no channel carries.\"\"\"
    carried = set()
    for c in items(k.design_getChp2pList(d), "kivChp2pList"):
        carried.update(items(k.chp2p_get_routes(c)))
    for c in items(k.design_getChmemList(d), "kivChmemList"):
        carried.update(items(k.chmem_get_routes(c)))
    for c in items(k.design_get_chfifo_list(d), "kivChfifoList"):
        carried.update((k.chfifo_get_route_name(c) or "").split())
    return sorted(set(routes(d)) - carried)
"""


def test_moving_a_process_takes_its_channels_routes_along(walked):
    out = walked(
        """
        d = platform()
        assert k.design_addChp2p(d, "pc", "P", "a", "Q", "c", "UNIDIRECTIONAL") == 0
        assert k.design_addChmem(d, "pm", "P", "a", "Q", "mem", "WR") == 0
        assert k.design_add_chfifo(d, "pf", "P", "a", "R", "r") == 0
        print(k.design_setChp2pRoute(d, "pc", k.design_findRoutesp2p(d, "pc")),
              k.design_setChmemRoute(d, "pm", k.design_findRoutesmem(d, "pm")),
              k.design_set_chfifo_route(d, "pf", k.design_find_routes_chfifo(d, "a", "r", k.design_get_mapping_type_ptr(d, 4)),
                                        k.design_get_mapping_type_ptr(d, 4)),
              routes(d), dangling(d))
        # a goes to R: its channels are made again between their new ends,
        # without routes, and none of their old routes stays behind.
        print(k.design_moveProc(d, "a", "P", "R"), channels(d), routes(d), idle_routes(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER + IDLE_ROUTES,
    )
    assert out.splitlines() == [
        "0 0 0 ['RT_0_P_Q', 'RT_0_P_R', 'RT_1_P_Q'] []",
        "0 ['pc', 'pf', 'pm'] [] [] []",
    ]


def test_a_process_of_a_pe_connected_twice_leaves_no_entry(walked):
    out = walked(
        """
        d = platform()
        assert k.pe_addPort(k.design_getPE(d, "P"), "P_1") == 0
        assert k.design_addConn(d, "P", "P_1", "M", "b1") == 0
        print(k.pe_delProc(k.design_getPE(d, "P"), "a"), dangling(d))
        # A route without bus stays on a PE that is there.
        print(k.design_addRoute(d, "ghost", "Z", "Z", chars(), chars()),
              k.design_addRoute(d, "ghost", "P", "P", chars(), chars("t")), routes(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER,
    )
    assert out.splitlines() == ["0 []", "23 23 [] []"]
    assert 'PROCENTRY name = "a"' not in walked.files[0].read_text()




CHANNEL_ROUTES = """
def channel_routes(d):
    \"\"\"Each p2p channel with the routes it names, sorted by channel.\"\"\"
    return sorted((k.chp2p_get_name(c), items(k.chp2p_get_routes(c)))
                  for c in items(k.design_getChp2pList(d), "kivChp2pList"))
"""


def test_generated_channels_lose_the_routes_of_a_deleted_transducer(walked):
    out = walked(
        """
        d = platform()
        assert k.design_genRoutes(d) is not None
        print(dict(channel_routes(d))["CH_c_r"], dangling(d))
        print(k.design_delTX(d, "t"), routes(d), set(sum((r for _, r in channel_routes(d)), [])), dangling(d))
        """,
        helpers=PLATFORM + WALKER + CHANNEL_ROUTES,
    )
    assert out.splitlines() == ["['RT_0_Q_R'] []", "0 [] set() []"]


def test_a_walk_that_left_channels_naming_routes_of_a_deleted_transducer(walked):
    # The first 21 steps of the random walk's seed 8 (a third interface of t
    # on b2, a memory renamed, generated channels...), then t goes: the
    # channels between Q and R named routes that were gone.
    out = walked(
        f"""
        import random
        sys.path.insert(0, {str(HERE)!r})
        from random_walk import walk
        d = platform()
        log, bad = walk(k, d, random.Random(8), 21, dangling, "/nowhere")
        print(bad, dict(channel_routes(d))["CH_c_r"])
        print(k.design_delTX(d, "t"), routes(d), set(sum((r for _, r in channel_routes(d)), [])), dangling(d))
        """,
        helpers=PLATFORM + WALKER + CHANNEL_ROUTES,
    )
    assert out.splitlines() == ["[] ['RT_0_Q_R']", "0 [] set() []"]


MEM_ENTRIES = """
def mem_entries(d):
    \"\"\"The MEMENTRY names of buses b1 and b2, as the file holds them.\"\"\"
    saved = os.path.join(os.environ["SNAPSHOTS"], "entries.vyt")
    assert k.design_saveToDisk(d, saved) == 0
    import xml.etree.ElementTree as ET
    return {b.get("name"): [e.get("name") for e in b.iter("MEMENTRY")]
            for b in ET.parse(saved).getroot().iter("BUS")}
"""


@pytest.mark.parametrize("step, entries", [
    # Each bus the PE is connected to loses the entries of what goes.
    # (Q's memory "mem" is on b2 throughout.)
    ('k.design_delPE(d, "M")', {"b1": [], "b2": ["mem"]}),
    ('k.pe_delMem(k.design_getPE(d, "M"), "main_mem")', {"b1": [], "b2": ["mem"]}),
    ('k.pe_setMemName(k.design_getPE(d, "M"), "main_mem", "store")', {"b1": ["store"], "b2": ["mem", "store"]}),
])
def test_a_memory_on_two_buses_leaves_no_entry(walked, step, entries):
    out = walked(
        f"""
        d = platform()
        assert k.design_addPE(d, "M", "MEMORY") == 0
        for port, bus in [("M_0", "b1"), ("M_1", "b2")]:
            assert k.pe_addPort(k.design_getPE(d, "M"), port) == 0
            assert k.design_addConn(d, "M", port, "S", bus) == 0
        print(mem_entries(d), dangling(d))
        print({step}, mem_entries(d), dangling(d))
        """,
        helpers=PLATFORM + WALKER + MEM_ENTRIES,
    )
    assert out.splitlines() == [
        "{'b1': ['main_mem'], 'b2': ['mem', 'main_mem']} []",
        f"0 {entries} []",
    ]
