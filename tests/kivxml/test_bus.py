"""Buses, connections and transducers through the module: adding buses,
connecting PE and transducer ports with roles, the entries connecting
makes in the bus tables, the refusals, disconnecting, renaming and
deleting."""
import os
import subprocess

# F1: a processor with two processes, an external and an internal memory,
# a master and a master-slave port; a slave PE; a memory PE on a second bus;
# an hlsgen PE.
F1 = """
def f1():
    d = k.new_design()
    assert k.design_addPE(d, "cpu", "PROCESSOR", "SOFTCPU", False) == 0
    cpu = k.design_getPE(d, "cpu")
    for p in ["p1", "p2"]:
        assert k.pe_addProc(cpu, p) == 0
    assert k.pe_addExposedMem(cpu, "ext") == 0
    assert k.pe_setMemSize(cpu, "ext", "256") == 0
    assert k.pe_setMemLow(cpu, "ext", "0x1000") == 0
    assert k.pe_addInternalMem(cpu, "int") == 0
    for p in ["m0", "ms0", "free"]:
        assert k.pe_addPort(cpu, p) == 0
    assert k.design_addPE(d, "dsp", "PROCESSOR", "SOFTDSP", False) == 0
    assert k.pe_addPort(k.design_getPE(d, "dsp"), "s0") == 0
    assert k.design_addPE(d, "ram", "SRAM", "MEMORY", True) == 0
    assert k.pe_addPort(k.design_getPE(d, "ram"), "r0") == 0
    assert k.design_addPE(d, "acc", "HW", "CUSTOMHW", False) == 0
    acc = k.design_getPE(d, "acc")
    k.pe_set_implementation_type(acc, "synthesis")
    k.pe_set_synthesis_tool(acc, "hlsgen")
    assert k.pe_addPort(acc, "a0") == 0
    assert k.design_addBus(d, "b1", "AMBA", "AHB") == 0
    assert k.design_addBus(d, "b2", "AMBA", "APB") == 0
    assert k.design_addBus(d, "hp", "HLS", "HLSP2P") == 0
    return d, cpu

def table(b):
    \"\"\"The bus's entries as the getters see them.\"\"\"
    return (items(k.bus_getAllmem(b)), items(k.bus_getAllMasterPEs(b)),
            [k.proc_get_proc_name(p) for p in items(k.bus_getAllProcs(b), "kivProcList")])
"""


def test_buses_added_and_refused(run_py):
    out = run_py(
        """
        d, cpu = f1()
        b1 = k.design_getBus(d, "b1")
        print(k.bus_get_name(b1), k.bus_get_type(b1), k.bus_get_db_category(b1),
              k.bus_get_db_component(b1), k.bus_get_xy(b1), k.bus_get_policy(b1))
        print([k.bus_get_name(b) for b in items(k.design_getBusList(d), "kivBusList")])
        for args in [("b1", "AHB"), (None, None), ("", "AHB"), ("b3", None), ("cpu", "AHB"),
                     ("a b", "AHB"), ("q", 'x"y')]:
            print(args, k.design_addBus(d, *args), messages(d))
        print(k.design_addBus(d, "b3", "AHB"), k.bus_get_db_category(k.design_getBus(d, "b3")))
        print(k.design_delBus(d, "zz"), messages(d), k.design_getBus(d, None))
        print(k.design_addTX(d, "b1"), k.design_addTX(d, "cpu"), k.design_addPE(d, "b1", "SOFTCPU"))
        print(k.design_delBus(d, "b3"), k.design_getBus(d, "b3"))
        k.bus_setPlot(b1, True)
        k.bus_set_xy(b1, 4, -5)
        k.bus_set_policy(b1, "PRIO")
        print(k.bus_isPlot(b1), k.bus_get_xy(b1), k.bus_get_policy(b1))
        """, helpers=F1)
    assert out.splitlines() == [
        "b1 AHB AMBA COMM [0, 0, 0] FCFS",
        "['b1', 'b2', 'hp']",
        "('b1', 'AHB') 10 ['Error: 10']",
        "(None, None) 8 ['Error: 8']",
        "('', 'AHB') 8 ['Error: 8']",
        "('b3', None) 9 ['Error: 9']",
        "('cpu', 'AHB') 10 ['Error: 10']",
        "('a b', 'AHB') 14 ['Error: 14', 'Invalid bus name \"a b\": not a C identifier']",
        "('q', 'x\"y') 14 ['Error: 14', 'Invalid value for type: contains a double quote']",
        "0 None",
        "11 ['Error: 11'] None",
        "16 16 3",
        "0 None",
        "True [0, 4, -5] PRIO",
    ]


def test_connecting_pes(run_py):
    out = run_py(
        """
        d, cpu = f1()
        b1, b2 = k.design_getBus(d, "b1"), k.design_getBus(d, "b2")
        print(k.design_addConn(d, "cpu", "m0", "M", "b1"), table(b1))
        print(k.design_addConn(d, "cpu", "ms0", "MS", "b1"), table(b1))
        print(k.design_addConn(d, "dsp", "s0", "S", "b1"), k.design_addConn(d, "ram", "r0", "S", "b2"))
        print([k.port_get_port_type(k.pe_getPort(cpu, p)) for p in ["m0", "ms0", "free"]])
        print(k.bus_getmemLowAddr(b1, "ext"), k.bus_getmemHighAddr(b1, "ext"),
              k.bus_getprocEnable(b1, "p1"), k.bus_get_PE_priority(b1, "cpu"),
              k.bus_get_PE_priority(b1, "dsp"))
        print([k.pe_get_name(p) for p in items(k.design_getConnectedPes(d, "b1"), "kivPEList")])
        print(table(b2), k.bus_getTxLowAddr(b2, "ram"), [t for t in items(k.bus_getAlltx(b2), "kivTxList")])
        c = k.design_getConn(d, "cpu", "ms0")
        print(k.conn_get_pe_tx_name(c), k.conn_get_port_if_name(c), k.conn_get_conn_type(c),
              k.conn_get_bus_name(c), k.port_get_port_name(k.conn_get_port(c)))
        print(k.design_addConn(d, "acc", "a0", "M", "b1"), messages(d))
        print(k.design_addConn(d, "acc", "a0", "M", "hp"))
        before = (table(b1), table(b2), k.kivConnList_kivListSize(k.design_getConnList(d)))
        for args in [(None, "m0", "M", "b1"), ("cpu", "free", "X", "b1"),
                     ("cpu", "free", "m", "b1"), ("cpu", "free", "M", None),
                     ("cpu", "m0", "M", "b2"), ("cpu", "free", "M", "zz"),
                     ("ghost", "p", "M", "b1"), ("cpu", "nope", "M", "b1")]:
            print(args, k.design_addConn(d, *args), messages(d))
        after = (table(b1), table(b2), k.kivConnList_kivListSize(k.design_getConnList(d)))
        print(before == after)
        """, helpers=F1)
    assert out.splitlines() == [
        "0 (['ext'], ['cpu'], ['p1', 'p2'])",
        "0 (['ext', 'ext'], ['cpu'], ['p1', 'p2', 'p1', 'p2'])",
        "0 0",
        "[1, 3, 4]",
        "0x1000 0x10ff False 0 -1",
        "['cpu', 'cpu', 'dsp']",
        "(['main_mem'], [], []) None [None]",
        "cpu ms0 MS b1 ms0",
        "37 ['Error: 37']",
        "0",
        "(None, 'm0', 'M', 'b1') 14 ['Error: 14']",
        "('cpu', 'free', 'X', 'b1') 69 ['Error: 69']",
        "('cpu', 'free', 'm', 'b1') 69 ['Error: 69']",
        "('cpu', 'free', 'M', None) 14 ['Error: 14']",
        "('cpu', 'm0', 'M', 'b2') 15 ['Error: 15']",
        "('cpu', 'free', 'M', 'zz') 11 ['Error: 11']",
        "('ghost', 'p', 'M', 'b1') 7 ['Error: 7']",
        "('cpu', 'nope', 'M', 'b1') 65 ['Error: 65']",
        "True",
    ]


def test_disconnecting_and_the_cascades(run_py):
    out = run_py(
        """
        d, cpu = f1()
        b1, b2 = k.design_getBus(d, "b1"), k.design_getBus(d, "b2")
        k.design_addConn(d, "cpu", "m0", "M", "b1")
        k.design_addConn(d, "cpu", "ms0", "MS", "b1")
        k.design_addConn(d, "ram", "r0", "S", "b2")
        conns = k.design_getConnList(d)
        print(k.design_delConn(d, "cpu", "m0"), table(b1))
        print(k.design_delConn(d, "cpu", "ms0"), table(b1))
        print(k.design_delConn(d, "cpu", "free"), k.design_delConn(d, "cpu", "m0"))
        c = k.design_getConn(d, "cpu", "m0")
        print(k.conn_get_bus_name(c), k.conn_get_conn_type(c), k.kivConnList_kivListSize(conns))
        print(k.design_addConn(d, "cpu", "m0", "M", "b1"), k.kivConnList_kivListSize(conns),
              k.conn_get_bus_name(c), [k.pe_get_name(p) for p in items(k.design_getConnectedPes(d, "b1"), "kivPEList")])
        print(k.design_delConn(d, "ram", "r0"), k.bus_getTxLowAddr(b2, "ram"))

        # Additions and renames on a connected PE reach the bus.
        print(k.pe_addProc(cpu, "p3"), k.pe_addExposedMem(cpu, "ext2"), table(b1))
        print(k.pe_setMemLocation(cpu, "int", "EXTERNAL"), k.pe_setMemName(cpu, "ext2", "ext3"),
              table(b1))
        k.proc_set_proc_name(k.pe_getProc(cpu, "p1"), "q1")
        k.pe_set_name(cpu, "core")
        print(table(b1), k.conn_get_pe_tx_name(c), k.design_getConn(d, "core", "m0") == c)
        k.pe_set_name(k.design_getPE(d, "core"), "b2")
        print(messages(d), k.pe_get_name(cpu))

        # Deleting a connected port disconnects it first.
        print(k.pe_deletePort(cpu, "m0"), table(b1), k.design_getConn(d, "core", "m0"),
              k.kivConnList_kivListSize(conns))
        k.design_addConn(d, "core", "ms0", "MS", "b1")
        k.design_addConn(d, "ram", "r0", "S", "b1")
        k.design_addConn(d, "dsp", "s0", "M", "b2")
        print(k.design_delBus(d, "b1"), k.conn_get_bus_name(k.design_getConn(d, "core", "ms0")),
              k.conn_get_bus_name(k.design_getConn(d, "dsp", "s0")), table(b2))
        print(k.design_delPE(d, "dsp"), table(b2), k.kivConnList_kivListSize(conns))
        """, helpers=F1)
    assert out.splitlines() == [
        "0 (['ext'], ['cpu'], ['p1', 'p2'])",
        "0 ([], [], [])",
        "0 0",
        "None None 3",
        "0 3 b1 ['cpu']",
        "0 NONE",
        "0 0 (['ext', 'ext2'], ['cpu'], ['p1', 'p2', 'p3'])",
        "0 0 (['ext', 'ext3', 'int'], ['cpu'], ['p1', 'p2', 'p3'])",
        "(['ext', 'ext3', 'int'], ['core'], ['q1', 'p2', 'p3']) core True",
        "['Error: 3'] core",
        "0 ([], [], []) None 2",
        "0 None b2 ([], ['dsp'], [])",
        "0 ([], [], []) 2",
    ]


# F2: transducer T bridging b1 ("MS") and b2 ("S").
F2 = """
def f2():
    d = k.new_design()
    assert k.design_addBus(d, "b1", "AMBA", "AHB") == 0
    assert k.design_addBus(d, "b2", "AMBA", "APB") == 0
    assert k.design_addTX(d, "T", 2) == 0
    t = k.design_getTX(d, "T")
    assert k.tx_addPort(t, "T_if1") == 0
    assert k.tx_addPort(t, "T_if2") == 0
    assert k.design_addConn(d, "T", "T_if1", "MS", "b1") == 0
    assert k.design_addConn(d, "T", "T_if2", "S", "b2") == 0
    return d, t

def txentries(d, b):
    bus = k.design_getBus(d, b)
    return (k.bus_getTxLowAddr(bus, "T2"), k.bus_getTxLowAddr(bus, "T"),
            items(k.bus_getAllMasterPEs(bus)),
            [k.tx_get_tx_name(t) for t in items(k.bus_getAlltx(bus), "kivTxList")])
"""


def test_transducers(run_py):
    out = run_py(
        """
        d, t = f2()
        b1, b2 = k.design_getBus(d, "b1"), k.design_getBus(d, "b2")
        print(k.tx_get_tx_type(t), k.tx_get_db_category(t), k.tx_get_db_component(t),
              k.tx_get_fifo_size(t), k.tx_getFifoStyle(t), k.tx_get_pkt_sched_policy(t),
              items(k.tx_getPortNames(t)))
        print(txentries(d, "b1"), txentries(d, "b2"))
        print([k.port_get_port_type(k.tx_getPort(t, p)) for p in ["T_if1", "T_if2"]],
              [k.pe_get_name(p) for p in items(k.design_getConnectedPes(d, "b1"), "kivPEList")])
        print(k.bus_setTxLowAddr(b1, "T", "0x100"), k.bus_setTxHighAddr(b1, "T", "0x1ff"),
              k.bus_setTxLowAddr(b1, "T2", "0"), messages(d))
        # No free interface for a port that was never added; then a third port.
        print(k.design_addConn(d, "T", "ghost", "M", "b1"), messages(d), k.tx_addPort(t, "T_if3"))
        print(k.design_addTX(d, "U", 1), k.design_addConn(d, "U", "nope", "M", "b1"), messages(d))
        print(k.tx_addPort(t, "T_if1"), k.tx_addPort(t, "a b"), k.tx_addPort(t, None))

        # Renames: the transducer, then a bus.
        k.tx_set_tx_name(t, "T2")
        print(k.tx_get_tx_name(t), items(k.tx_getPortNames(t)), txentries(d, "b1"),
              k.bus_getTxHighAddr(b1, "T2"))
        print(k.conn_get_bus_name(k.design_getConn(d, "T2", "T2_if1")),
              k.design_getConn(d, "T", "T_if1"), k.tx_getConn(t, "T2_if2") is not None)
        for name in ["b1", "U", "x y"]:
            k.tx_set_tx_name(t, name)
            print(name, k.tx_get_tx_name(t), messages(d))
        k.bus_set_name(b1, "main")
        print(k.bus_get_name(b1), k.conn_get_bus_name(k.design_getConn(d, "T2", "T2_if1")),
              k.design_getBus(d, "b1"))
        k.bus_set_name(b1, "b2")
        print(k.bus_get_name(b1), messages(d))

        # One side disconnected, then the transducer deleted.
        print(k.design_delConn(d, "T2", "T2_if2"), txentries(d, "b2"), txentries(d, "main"))
        print(k.design_addConn(d, "T2", "T2_if2", "M", "b2"), txentries(d, "b2"))
        print(k.tx_deletePort(t, "T2_if2"), items(k.tx_getPortNames(t)), txentries(d, "b2"))
        print(k.design_delTX(d, "zz"), messages(d))
        print(k.design_delTX(d, "T2"), k.design_getTX(d, "T2"), txentries(d, "main"),
              k.kivConnList_kivListSize(k.design_getConnList(d)))
        """, helpers=F2)
    assert out.splitlines() == [
        "KIVTX TX CE 0 SPLIT FCFS ['T_if1', 'T_if2']",
        "('NONE', None, ['T'], ['T']) ('NONE', None, [], ['T'])",
        "[3, 2] []",
        "0 0 32 ['Error: 32']",
        "31 ['Error: 31'] 0",
        "0 65 ['Error: 65']",
        "64 14 14",
        "T2 ['T2_if1', 'T2_if2', 'T2_if3'] ('0x100', 'NONE', ['T2'], ['T2']) 0x1ff",
        "b1 None True",
        "b1 T2 ['Error: 16']",
        "U T2 ['Error: 16']",
        "x y T2 ['Error: 14', 'Invalid transducer name \"x y\": not a C identifier']",
        "main main None",
        "main ['Error: 10']",
        "0 ('NONE', 'NONE', [], []) ('0x100', 'NONE', ['T2'], ['T2'])",
        "0 (None, 'NONE', ['T2'], ['T2'])",
        "0 ['T2_if1', 'T2_if3'] ('NONE', 'NONE', [], [])",
        "17 ['Error: 17']",
        "0 None ('NONE', 'NONE', [], []) 0",
    ]


def test_the_written_tree(run_py, test_data):
    """The tree after connecting, renaming and disconnecting, saved by the
    crash handler, is the hand-written file, and reads back as it."""
    where = run_py.tmp / "dump"
    where.mkdir()
    result = run_py.start(
        f"""
        d = k.new_design()
        assert k.design_addPE(d, "cpu", "PROCESSOR", "SOFTCPU", False) == 0
        cpu = k.design_getPE(d, "cpu")
        for p in ["p1", "p2"]:
            assert k.pe_addProc(cpu, p) == 0
        assert k.pe_addExposedMem(cpu, "ext") == 0
        assert k.pe_setMemSize(cpu, "ext", "256") == 0
        assert k.pe_setMemLow(cpu, "ext", "0x1000") == 0
        assert k.pe_addInternalMem(cpu, "int") == 0
        for p in ["m0", "ms0"]:
            assert k.pe_addPort(cpu, p) == 0
        assert k.design_addPE(d, "ram", "SRAM", "MEMORY", True) == 0
        assert k.pe_addPort(k.design_getPE(d, "ram"), "r0") == 0
        assert k.design_addBus(d, "b1", "AMBA", "AHB") == 0
        assert k.design_addBus(d, "b2", "AMBA", "APB") == 0
        assert k.design_addConn(d, "cpu", "m0", "M", "b1") == 0
        assert k.design_addConn(d, "cpu", "ms0", "MS", "b1") == 0
        assert k.design_addConn(d, "ram", "r0", "S", "b2") == 0
        assert k.design_addTX(d, "T", 2) == 0
        t = k.design_getTX(d, "T")
        assert k.tx_addPort(t, "T_if1") == 0 and k.tx_addPort(t, "T_if2") == 0
        assert k.design_addConn(d, "T", "T_if1", "MS", "b1") == 0
        assert k.design_addConn(d, "T", "T_if2", "S", "b2") == 0
        k.pe_set_name(cpu, "core")
        k.bus_set_name(k.design_getBus(d, "b2"), "io")
        assert k.design_delConn(d, "core", "m0") == 0
        os.chdir({str(where)!r})
        import ctypes
        ctypes.string_at(0)
        """)
    assert "Segmentation fault detected" in result.stdout, result.stdout
    expected = open(os.path.join(test_data, "api", "bus_design.vyt")).read()
    dump = (where / "dump.vyt").read_text()
    assert dump == expected
    check = subprocess.run([os.environ["KIV_READCHECK"], "vyt", str(where / "dump.vyt")],
                           capture_output=True, text=True)
    assert check.returncode == 0, check.stderr
    assert check.stdout == expected.split("\n", 1)[1]


def test_objects_made_alone_and_none_arguments_never_crash(run_py):
    out = run_py(
        """
        b, t, c, r = k.new_bus(), k.new_tx(), k.new_conn(), k.new_range()
        print(k.bus_get_name(b), k.bus_get_xy(b), k.bus_set_policy(b, "RR"),
              k.bus_getSyncType(b, "CH"), k.bus_setTx(b, "a", "b"), k.bus_getTxLowAddr(b, "a"),
              k.bus_getChLowAddr(b, "CH"), items(k.bus_getAlltx(b), "kivTxList"),
              k.bus_setAddress(b, "CH", "a", "b", "a", 1), k.bus_get_PE_priority(b, None))
        k.bus_set_name(b, "x")
        k.tx_set_tx_name(t, "x")
        print(k.tx_get_tx_name(t), k.tx_get_fifo_size(t), k.tx_getFifoStyle(t),
              k.tx_addPort(t, "p"), k.tx_deletePort(t, "p"), k.tx_getConn(t, "p"),
              k.tx_generate_new_port_name(t), k.tx_get_pkt_sched_policy(t))
        k.conn_set_bus_name(c, "b")
        print(k.conn_get_bus_name(c), k.conn_get_port(c))
        print(k.range_get_range(r), k.range_compare(r, r), k.range_gap(r, r))
        a = k.new_addr_space()
        print(k.addr_space_allocate(a, None), k.addr_space_is_available(a, r),
              k.addr_space_deallocate(a, r), k.addr_space_allocate(a, 0))
        block = k.addr_space_allocate(a, 16)
        print(k.range_get_range(block), k.addr_space_deallocate(a, block), k.range_get_range(block))
        k.delete_addr_space(a)

        d = k.new_design()
        print(k.design_addBus(d, "b", "AHB"), k.design_addTX(d, None), k.design_addTX(d, "t", -1),
              k.design_addTX(d, "t", 1, -1), k.design_delTX(d, None), k.design_delBus(d, None),
              k.design_addConn(d, None, None, None, None), k.design_delConn(d, None, None),
              items(k.design_getConnectedPes(d, None), "kivPEList"), k.design_getConn(d, None, "p"))
        b = k.design_getBus(d, "b")
        print(k.bus_setAddress(b, None, None, None, None, 1), k.bus_getAddress(b, None, None, None),
              k.bus_setTxLowAddr(b, None, None), k.bus_setMemAddress(b, None, None, 1),
              k.bus_setSyncType(b, None, None), k.bus_set_PE_priority(b, None, 1),
              k.bus_setmemLowAddr(b, None, None), k.bus_getprocEnable(b, None),
              k.bus_setPacketSize(b, None, None), k.bus_chAddress(b, None, None),
              k.bus_setChLowAddr(b, None, None), k.bus_getAllmem(b) is not None)
        k.bus_set_name(b, None)
        k.bus_set_type(b, None)
        print(k.bus_get_name(b), k.bus_get_type(b), k.bus_getMemAddress(b, None, None))
        """)
    assert out.splitlines() == [
        "None [14, 0, 0] 14 NONE 14 NONE None [] 14 -1",
        "None 0 None 14 14 None KIVTX_PORT_0 None",
        "None None",
        "[0, 0] 3 -1",
        "27 True 27 None",
        "[0, 15] 0 [0, 15]",
        "0 14 14 14 17 11 14 0 [] None",
        "14 None 32 14 34 36 0 False 35 27 19 True",
        "b None None",
    ]


def test_capacities(run_py):
    out = run_py(
        """
        d = k.new_design()
        for i in range(200):
            assert k.design_addBus(d, f"b{i}", "AHB") == 0
        print(k.design_addBus(d, "b200", "AHB"), messages(d))
        assert k.design_delBus(d, "b199") == 0
        assert k.design_addPE(d, "big", "PROCESSOR", "SOFTCPU", False) == 0
        big = k.design_getPE(d, "big")
        for i in range(101):
            assert k.pe_addProc(big, f"p{i}") == 0
        k.pe_addPort(big, "one")
        k.pe_addPort(big, "two")
        print(k.design_addConn(d, "big", "one", "S", "b0"))
        print(k.design_addConn(d, "big", "two", "S", "b0"), messages(d),
              k.design_getConn(d, "big", "two"),
              k.kivProcList_kivListSize(k.bus_getAllProcs(k.design_getBus(d, "b0"))))
        # The derived list holds all of them.
        print(k.design_addConn(d, "big", "two", "S", "b1"),
              k.kivPEList_kivListSize(k.design_getConnectedPes(d, "b0")))
        """)
    assert out.splitlines() == [
        "14 ['Error: 14', 'Cannot add bus \"b200\": the design already holds 200 buses']",
        "0",
        "14 ['Error: 14', 'Cannot connect port \"two\" of \"big\": PROCENTRY of bus \"b0\" is full'] None 101",
        "0 1",
    ]
