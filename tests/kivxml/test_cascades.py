"""Deletion cascades through the module: deleting a transducer, a process
(a FIFO writer whose channel has a manager process, the manager itself), a
PE with a memory, a bus and routes leaves no name in the design that names
something gone, and nothing crashes. After each step the walker checks every
name a script can read."""
from test_search import PLATFORM

WALKER = """
def dangling(d):
    \"\"\"Names that resolve to nothing: routes' ends, buses and transducers;
    channels' ends, routes and memories.\"\"\"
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


def test_transducer_process_and_pe(run_py):
    out = run_py(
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


def test_fifo_writer_and_its_manager(run_py):
    out = run_py(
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


def test_bus_and_routes_by_name(run_py):
    out = run_py(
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


def test_disconnecting_a_pe_with_a_channel_inside(run_py):
    out = run_py(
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
