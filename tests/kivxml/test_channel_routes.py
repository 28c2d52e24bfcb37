"""Channels and their routes through the module, on a design of two buses
joined by a transducer: what the saved design carries for the generator,
renames, removal, the refusals, and the cascades of PEs, processes and
memories over channels."""
import os
import signal
import subprocess
import textwrap

CRASH = "import ctypes\nctypes.string_at(0)\n"

# P (processes p, p2) and Q (process q) on b0 and b1, T joins b0 (T_if1)
# and b1 (T_if2), the memory PE M (memory main_mem) sits on b1.
HELPERS = """
def two_buses(roles=None):
    r = {"P0": "M", "P1": "M", "Q0": "S", "Q1": "S", "T_if1": "S", "T_if2": "M", "M0": "S"}
    r.update(roles or {})
    d = k.new_design()
    assert k.design_addPE(d, "P", "ARM") == 0
    assert k.design_addPE(d, "Q", "ARM") == 0
    assert k.design_addPE(d, "M", "SRAM", "MEMORY", True) == 0
    P, Q, M = (k.design_getPE(d, n) for n in ("P", "Q", "M"))
    for pe, proc in ((P, "p"), (P, "p2"), (Q, "q")):
        assert k.pe_addProc(pe, proc) == 0
    for b in ("b0", "b1"):
        assert k.design_addBus(d, b, "AMBA", "AHB") == 0
    assert k.design_addTX(d, "T", 2) == 0
    for owner, port, bus in (("P", "P0", "b0"), ("P", "P1", "b1"), ("Q", "Q0", "b1"),
                             ("Q", "Q1", "b0"), ("T", "T_if1", "b0"), ("T", "T_if2", "b1"),
                             ("M", "M0", "b1")):
        if owner == "T":
            assert k.tx_addPort(k.design_getTX(d, "T"), port) == 0
        else:
            assert k.pe_addPort(k.design_getPE(d, owner), port) == 0
        assert k.design_addConn(d, owner, port, r[port], bus) == 0, (owner, port)
    return d

def routes(*objects):
    l = k.new_kivRouteList()
    keep.extend(objects)
    for o in objects:
        k.kivRouteList_append(l, o)
    return l

def candidate(name, src, dest, busses, txs, memory=None):
    if memory is None:
        return k.new_route(name, src, dest, chars(*busses), chars(*txs))
    return k.new_route(name, src, dest, memory, chars(*busses), chars(*txs))

def names_of(d, kind):
    getter = {"chp2p": (k.design_getChp2pList, "kivChp2pList", k.chp2p_get_name),
              "chmem": (k.design_getChmemList, "kivChmemList", k.chmem_get_name),
              "chfifo": (k.design_get_chfifo_list, "kivChfifoList", k.chfifo_get_name),
              "route": (k.design_getRouteList, "kivRouteList", k.route_get_route_name)}[kind]
    return [getter[2](o) for o in items(getter[0](d), getter[1])]
"""


def saved(run_py, code, tmp_name="saved"):
    """Runs code (with the helpers), then crashes so that the crash handler
    saves the open design; returns the saved design as readcheck reads it."""
    where = run_py.tmp / tmp_name
    where.mkdir()
    result = run_py.start(textwrap.dedent(code) + f"os.chdir({str(where)!r})\n" + CRASH,
                          helpers=HELPERS)
    assert result.returncode == -signal.SIGSEGV, result.stdout
    check = subprocess.run([os.environ["KIV_READCHECK"], "vyt", str(where / "dump.vyt")],
                           capture_output=True, text=True)
    assert check.returncode == 0, check.stderr
    return result.stdout, check.stdout


def test_point_to_point_routes_as_saved(run_py):
    _, text = saved(run_py, """
        d = two_buses({"P0": "MS", "Q1": "MS", "P1": "M", "Q0": "M"})
        # Both directions of a pair on b0, where both PEs are master and slave.
        assert k.design_addChp2p(d, "link", "P", "p", "Q", "q", k.KIV_BIDIRECTIONAL) == 0
        there = candidate("r", "P", "Q", ["b0"], [])
        back = candidate("s", "Q", "P", ["b0"], [])
        assert k.design_setChp2pRoute(d, "link", routes(there, back)) == 0
        print(k.route_get_route_name(there), k.route_get_route_name(back))
        # Two masters on b1 synchronise nothing.
        assert k.design_addChp2p(d, "mm", "P", "p", "Q", "q", k.KIV_UNIDIRECTIONAL) == 0
        assert k.design_addRoute(d, "rm", "P", "Q", chars("b1"), chars()) == 0
        assert k.design_setChp2pRoute(d, "mm", chars("rm")) == 0
        print(k.design_get_sync_enabled(d, "mm"), k.design_get_sync_enabled(d, "nothing"))
        # Through the transducer.
        assert k.design_addChp2p(d, "far", "P", "p2", "Q", "q", k.KIV_UNIDIRECTIONAL) == 0
        assert k.design_setChp2pRoute(d, "far", routes(candidate("t", "P", "Q", ["b0", "b1"], ["T"]))) == 0
        print(names_of(d, "route"))
        """)
    for line in [
        '<CHP2P name = "link_F" proc1 = "p" proc2 = "q" type = "UNIDIRECTIONAL" routes = "r_F"/>',
        '<CHP2P name = "link_B" proc1 = "q" proc2 = "p" type = "UNIDIRECTIONAL" routes = "s_B"/>',
        '<CHP2P name = "mm" proc1 = "p" proc2 = "q" type = "UNIDIRECTIONAL" routes = "rm"/>',
        '<ROUTE name = "r_F" srcpe = "P" destpe = "Q" busses = "b0"/>',
        '<ROUTE name = "t" srcpe = "P" destpe = "Q" busses = "b0 b1" txs = "T"/>',
        # link_F on b0, roles MS and MS: q initiates first, then p.
        '<SYNCENTRY syncid = "0" chname = "link_F" initiator = "q" resettor = "p" '
        'flagLocation = "p" flagSetMethod = "SIGNAL"/>',
        '<CHP2PENTRY name = "link_F" pair = "q p"/>',
        '<CHP2PENTRY name = "link_F" pair = "p q"/>',
        '<CHP2PENTRY name = "link_B" pair = "p q"/>',
        # far: p on b0 (MS) towards T_if1 (S), then T_if2 (M) towards q (M).
        '<CHP2PENTRY name = "far" pair = "p2 T_if1"/>',
        '<TXREQ name = "T_if1_req_p2_q_SEND" type = "SEND" srcprocs = "p2" destprocs = "q" '
        'routes = "t" txrole = "S" storagesize = "4" place = "LOCAL">',
        '<TXREQ name = "T_if2_req_p2_q_RECV" type = "RECV" srcprocs = "p2" destprocs = "q" '
        'routes = "t" txrole = "M" storagesize = "4" place = "LOCAL">',
        '<PKTSIZEBITS lsb = "8" msb = "31"/>',
        '<PARTITION channels = "far" size = "256"/>',
        '<TX name = "T" chlist = "far">',
    ]:
        assert line in text, line
    assert 'chname = "mm"' not in text
    assert 'pair = "q T_if2"' not in text


def test_memory_channel_through_the_transducer(run_py):
    out, text = saved(run_py, """
        d = two_buses()
        assert k.design_addChmem(d, "mc", "P", "p", "M", "main_mem", "RW") == 0
        print(names_of(d, "chmem"))
        one = candidate("rm", "P", "M", ["b0", "b1"], ["T"], "main_mem")
        assert k.design_setChmemRoute(d, "mc", routes(one)) == 0
        print(names_of(d, "route"), k.route_get_route_name(one))
        # A taken name: 21, nothing registered.
        again = candidate("rm_W", "P", "M", ["b0", "b1"], ["T"], "main_mem")
        assert k.design_addChmem(d, "md", "P", "p2", "M", "main_mem", "WR") == 0
        print(k.design_setChmemRoute(d, "md", routes(again)), names_of(d, "route"))
        """)
    assert out.splitlines()[:3] == [
        "['mc_W', 'mc_R']",
        "['rm_W', 'rm_R'] rm_R",
        "21 ['rm_W', 'rm_R']",
    ]
    for line in [
        '<CHMEM name = "mc_W" proc1 = "p" memory = "main_mem" type = "WR" routes = "rm_W"/>',
        '<CHMEM name = "mc_R" proc1 = "p" memory = "main_mem" type = "RD" routes = "rm_R"/>',
        '<PKTENTRY chname = "mc_W"/>',
        '<TXREQ name = "T_if1_req_P_M_SEND" type = "SEND" srcprocs = "P" destprocs = "M" '
        'routes = "rm_W" txrole = "S" storagesize = "4" place = "LOCAL">',
        '<ROUTE name = "rm_R" srcpe = "P" destpe = "M" busses = "b0 b1" txs = "T" memory = "main_mem"/>',
        '<PORT anchor = "mc_W" type = "WR"/>',
    ]:
        assert line in text, line
    assert text.count('<PKTENTRY chname = "mc_R"/>') == 2
    assert "SYNCENTRY" not in text


def test_fifo_mapping_types(run_py):
    out, text = saved(run_py, """
        d = two_buses()
        for n in range(1, 5):
            assert k.design_add_chfifo(d, f"f{n}", "P", "p", "Q", "q") == 0
        assert k.design_add_chfifo(d, "f5", "P", "p", "P", "p2") == 0
        k.chfifo_set_size(k.design_get_chfifo(d, "f4"), "64")
        plan = {1: candidate("r1", "P", "Q", ["b0"], []),
                2: candidate("r2", "P", "Q", ["b0"], []),
                3: candidate("r3", "P", "Q", ["b1"], [], "main_mem"),
                4: candidate("r4", "P", "Q", ["b0", "b1"], ["T"]),
                5: candidate("r5", "P", "P", [], [])}
        for n, r in plan.items():
            t = k.design_get_mapping_type_ptr(d, n)
            assert k.design_set_chfifo_route(d, f"f{n}", routes(r), t) == 0, messages(d)
            f = k.design_get_chfifo(d, f"f{n}")
            print(n, k.design_display_mapping_type(d, t), k.design_show_chfifo_routes(d, t),
                  k.chfifo_get_writer_proc_name(f), k.chfifo_get_reader_proc_name(f),
                  k.chfifo_get_fifo_manager(f), k.chfifo_display_route(f),
                  k.design_get_sync_enabled(d, f"f{n}"))
        print([k.proc_get_proc_name(p) for p in items(k.pe_getProcList(k.design_getPE(d, "Q")), "kivProcList")])
        print(k.design_display_mapping_type(d, None), k.design_show_chfifo_routes(d, None))
        """)
    assert out.splitlines()[:7] == [
        "1 WRITER PE False p q fifo_manager_f1 P->b0->Q True",
        "2 READER PE False p q fifo_manager_f2 P->b0->Q True",
        "3 SHARED MEMORY True p q None P->b1->main_mem->b1->Q False",
        "4 TRANSDUCER True p q None P->b0->T->b1->Q True",
        "5 LOCAL ACCESS False p p2 None LOCAL ACCESS True",
        "['q', 'fifo_manager_f2']",
        "NO_MAPPING_TYPE False",
    ]
    for line in [
        '<LEAF name = "fifo_manager_f1" category = "FM">',
        # The managers stand in for the writer and the reader on the bus,
        # each the initiator of its pair whatever the roles.
        'initiator = "fifo_manager_f1" resettor = "q"',
        'initiator = "fifo_manager_f2" resettor = "p"',
        '<CHFIFOENTRY name = "f1" pair = "fifo_manager_f1 q"/>',
        '<CHFIFO name = "f3" writer_proc = "p" reader_proc = "q" route = "r3" '
        'implementation = "SM" memory_id = "main_mem" writer_bus = "b1" reader_bus = "b1"/>',
        '<PARTITION channels = "f4" size = "64"/>',
        '<TXFIFO name = "T_fifo" size = "64" partstyle = "SPLIT">',
        '<CHFIFO name = "f5" writer_proc = "p" reader_proc = "p2" route = "r5" implementation = "LOCAL"/>',
    ]:
        assert line in text, line
    assert 'initiator = "q" resettor = "fifo_manager_f1"' not in text


def test_refusals_change_nothing(run_py):
    out = run_py("""
        d = two_buses()
        assert k.design_addChp2p(d, "c", "P", "p", "Q", "q", k.KIV_UNIDIRECTIONAL) == 0
        assert k.design_addChp2p(d, "x", "P", "p", "Q", "q", k.KIV_BIDIRECTIONAL) == 0
        assert k.design_addRoute(d, "r", "P", "Q", chars("b0"), chars()) == 0
        before = [names_of(d, kind) for kind in ("chp2p", "chmem", "chfifo", "route")]
        back = candidate("back", "Q", "P", ["b0"], [])
        cases = [
            lambda: k.design_addChp2p(d, "a-b", "P", "p", "Q", "q", k.KIV_UNIDIRECTIONAL),
            lambda: k.design_addChp2p(d, "9a", "Nobody", "p", "Q", "q", k.KIV_UNIDIRECTIONAL),
            lambda: k.design_addChp2p(d, "x", "P", "p", "Q", "q", k.KIV_UNIDIRECTIONAL),
            lambda: k.design_addChmem(d, "x_F", "P", "p", "M", "main_mem", "RD"),
            lambda: k.design_add_chfifo(d, "c", "P", "p", "Q", "q"),
            lambda: k.design_addChp2p(d, "d", "P", "nobody", "Q", "q", k.KIV_UNIDIRECTIONAL),
            lambda: k.design_addChp2p(d, "d", "P", "p", "Q", "q", "unidirectional"),
            lambda: k.design_addChp2p(d, "d", "P", "p", "Q", "q", None),
            lambda: k.design_addRoute(d, "a b", "P", "Q", chars("b0"), chars()),
            lambda: k.design_addRoute(d, "r", "P", "Q", chars("b1"), chars()),
            lambda: k.design_addRoute(d, "n", "P", "Q", chars("b0", "b1"), chars()),
            lambda: k.design_setChp2pRoute(d, "none", chars("r")),
            lambda: k.design_setChp2pRoute(d, "c", chars("ghost")),
            lambda: k.design_setChp2pRoute(d, "c", chars()),
            lambda: k.design_setChp2pRoute(d, "c", routes(back)),
            lambda: k.design_setChp2pRoute(d, "x", routes(candidate("one", "P", "Q", ["b0"], []))),
            lambda: k.design_setChmemRoute(d, "c", chars("r")),
            lambda: k.design_delRoute(d, "ghost"),
            lambda: k.design_delCh(d, "ghost"),
        ]
        for case in cases:
            print(case(), messages(d))
        after = [names_of(d, kind) for kind in ("chp2p", "chmem", "chfifo", "route")]
        print(before == after, after)
        """, helpers=HELPERS)
    lines = out.splitlines()
    assert lines[:-1] == [
        "14 ['Error: 14', 'Invalid channel name \"a-b\": not a C identifier']",
        "49 ['Invalid channel name: cannot start with a digit']",
        "18 ['Channel already exists']",
        "18 ['Channel already exists']",
        "18 ['Channel already exists']",
        "29 ['Error: 29']",
        "38 ['Error: 38']",
        "14 ['Error: 14']",
        "14 ['Error: 14', 'Invalid route name \"a b\": contains a blank or a double quote']",
        "21 ['Error: 21']",
        "23 ['Error: 23']",
        "19 ['Error: 19']",
        "22 ['Route does not exist']",
        "22 ['Route does not exist']",
        "30 ['Error: 30']",
        "30 ['Error: 30']",
        "19 ['Error: 19']",
        "22 ['Route does not exist']",
        "19 ['Error: 19']",
    ]
    assert lines[-1] == "True [['c', 'x_F', 'x_B'], [], [], ['r']]"


def test_renames_unsetting_and_deleting(run_py):
    out, text = saved(run_py, """
        d = two_buses()
        assert k.design_addChp2p(d, "c", "P", "p", "Q", "q", k.KIV_UNIDIRECTIONAL) == 0
        assert k.design_add_chfifo(d, "f", "P", "p", "Q", "q") == 0
        assert k.design_addRoute(d, "RT_P_Q", "P", "Q", chars("b0", "b1"), chars("T")) == 0
        assert k.design_addRoute(d, "rf", "P", "Q", chars("b0", "b1"), chars("T")) == 0
        assert k.design_setChp2pRoute(d, "c", chars("RT_P_Q")) == 0
        assert k.design_set_chfifo_route(d, "f", chars("rf")) == 0
        # Renames reach every entry.
        k.chp2p_set_name(k.design_getChp2p(d, "c"), "c2")
        k.chfifo_set_name(k.design_get_chfifo(d, "f"), "f2")
        k.route_set_route_name(k.design_getRoute(d, "rf"), "rf2")
        k.pe_set_name(k.design_getPE(d, "P"), "CPU")
        print(names_of(d, "route"), k.chp2p_get_routes(k.design_getChp2p(d, "c2")) is not None)
        # Taking the FIFO's route off leaves nothing of it on buses or in T.
        assert k.design_unset_chfifo_route(d, "f2") == 0
        # Deleting the point-to-point channel takes its route along.
        kept = k.design_getRoute(d, "RT_CPU_Q")
        assert k.design_delChp2p(d, "c2") == 0
        print(names_of(d, "route"), k.route_get_route_name(kept), k.route_get_src(kept))
        """)
    assert out.splitlines()[:2] == [
        "['RT_CPU_Q', 'rf2'] True",
        "[] RT_CPU_Q CPU",
    ]
    assert "ROUTE" not in text
    assert "TXREQ" not in text and "PARTITION" not in text
    assert "SYNCENTRY" not in text and "CHP2PENTRY" not in text and "CHFIFOENTRY" not in text
    assert "PKTENTRY" not in text
    assert '<CHFIFO name = "f2" writer_proc = "p" reader_proc = "q"/>' in text
    assert 'anchor = "f2"' in text and 'anchor = "c2"' not in text


def test_cascades_over_channels(run_py):
    out = run_py("""
        d = two_buses()
        P = k.design_getPE(d, "P")
        for name in ("out", "spare"):
            k.proc_addInterface(k.pe_getProc(P, "p"), name, "SEND")
            k.interface_setTypeValue(k.proc_getInterface(k.pe_getProc(P, "p"), name), k.KIV_SEND_STR, "put")
        assert k.design_addChp2p(d, "c", "P", "p", "Q", "q", k.KIV_UNIDIRECTIONAL) == 0
        c = k.design_getChp2p(d, "c")
        k.chp2p_setInterface(c, "p", "out")
        out_if = k.proc_getInterface(k.pe_getProc(P, "p"), "out")
        print(items(k.interface_getAssignedChannelList(out_if)))
        free = k.proc_getInterfaceList(k.pe_getProc(P, "p"), k.KIV_UNIDIRECTIONAL, k.KIV_SOURCE)
        print([k.interface_getName(i) for i in items(free, "kivInterfaceList")])
        # A PE rename renames the routes named after it.
        assert k.design_addRoute(d, "RT_0_P_Q", "P", "Q", chars("b0", "b1"), chars("T")) == 0
        assert k.design_setChp2pRoute(d, "c", chars("RT_0_P_Q")) == 0
        k.pe_set_name(P, "CPU")
        r = k.design_getRoute(d, "RT_0_CPU_Q")
        print(k.route_get_src(r), items(k.chp2p_get_routes(c)))
        # Moving p to Q re-creates its channels with the new ends, without routes.
        assert k.design_moveProc(d, "p", "CPU", "Q") == 0
        c = k.design_getChp2p(d, "c")
        print(k.chp2p_get_proc1(k.design_getChp2p(d, "c")), k.design_getPEofProc(d, "p"),
              items(k.chp2p_get_routes(c)), names_of(d, "route"))
        # Deleting a memory deletes every memory channel into it, routed or
        # not: none may name a memory that is gone.
        assert k.design_addChmem(d, "mc", "CPU", "p2", "M", "main_mem", "RD") == 0
        assert k.design_addRoute(d, "rm", "CPU", "M", chars("b1"), chars(), "main_mem") == 0
        assert k.design_setChmemRoute(d, "mc", chars("rm")) == 0
        assert k.design_addChmem(d, "loose", "CPU", "p2", "M", "main_mem", "WR") == 0
        assert k.pe_delMem(k.design_getPE(d, "M"), "main_mem") == 0
        print(names_of(d, "chmem"), names_of(d, "route"))
        """, helpers=HELPERS)
    assert out.splitlines() == [
        "['c']",
        "['spare']",
        "CPU ['RT_0_CPU_Q']",
        "p Q [] []",
        "[] []",
    ]
