"""The platform check: every rule over a hand-written design that breaks
each of them, and designs built through the API."""
import os
import shutil

UNTIMED = [
    "Size set to zero in: f0 in transducer: t1",
    "Address not set in: t1 in bus: b1",
    "Address not set in: t2 in bus: b1",
    "Low address should not be unset or set to zero: m0 in bus:b1",
    "Low address should not be unset or set to zero: m1 in bus:b1",
    "Low address should not be unset or set to zero: m3 in bus:b1",
    "Synchronization type not defined in channel :c1 in bus: b1",
    "Polling synchronization not allowed in channel :c2 in bus: b1 (only if the Master is a Processor)",
    "Polling synchronization not allowed in channel :c4 in bus: b1 (only if the Master is a Processor)",
    "Polling synchronization not allowed in channel :c5 in bus: b1 (only if the Master is a Processor)",
    "Interface missing: nope(in process:hwp as receive)\n"
    "Interface missing: x(in process:ghost as send)\n"
    "Interface missing: fw(in process:swp, nonblocking or blocking write missing)\n"
    "Interface missing: gone(in process:sw2 as send)\n"
    "Interface missing: fr2(in process:hwp, nonblocking or blocking read missing)\n"
    "Interface missing:  (in process:swp)\n",
    "Multiple bus connections in: cpu",
    "Multi-hop transactions present in: ch1",
    "Multi-hop transactions present in: ",
    "Remote read and write present",
]
# What the generator needs besides, after the rules above.
GENERATOR = [f"No C files in process: {p}" for p in ("swp", "sw2", "hwp", "m1", "m2", "m3")] + [
    "Function missing: send in interface: out1 of process: swp",
    "Function missing: receive in interface: in1 of process: hwp"]
TIMED = UNTIMED + ["Rtos needed in PE: cpu", "Custom hardware cannot be annotated: hw",
                   "No processing-unit model of category HARDWARE and type CUSTOM_HW in the component database"
                   " for PE: hw"] + GENERATOR
UNTIMED = UNTIMED + GENERATOR


def test_every_rule_in_order(run_py, test_data, tmp_path):
    where = tmp_path / "w"
    for pe in ("cpu", "hw", "mcu"):
        (where / "platform_srcs" / pe).mkdir(parents=True)
    fixture = os.path.join(test_data, "api", "platform.vyt")
    shutil.copy(fixture, where / "platform.vyt")
    out = run_py(f"""
        d = k.new_design()
        assert k.design_loadFromDisk(d, {str(where / "platform.vyt")!r}) == 0
        print(k.design_checkPlatform(d, k.KIV_TLM_UNTIMED), messages(d))
        print(k.design_checkPlatform(d, k.KIV_TLM_TIMED), messages(d))
        print(k.design_checkPlatform(d, 7), messages(d))
        assert k.design_saveToDisk(d, {str(where / "platform.vyt")!r}) == 0
        """)
    assert out.splitlines() == [f"46 {UNTIMED!r}", f"46 {TIMED!r}", f"46 {UNTIMED!r}"]
    # The check changed nothing: the save gives the file back.
    assert (where / "platform.vyt").read_text() == open(fixture).read()


def test_designs_built_through_the_api(run_py, tmp_path):
    source = tmp_path / "p.c"
    source.write_text("int p1(void) { return 0; }\n")
    out = run_py(f"""
        d = k.new_design()
        print(k.design_checkPlatform(d, k.KIV_TLM_TIMED), messages(d))
        d, cpu = design_with_cpu()
        assert k.pe_addProc(cpu, "p1") == 0 and k.pe_addProc(cpu, "p2") == 0
        for p in ("p1", "p2"):
            assert k.proc_add_cfiles(k.pe_getProc(cpu, p), chars({str(source)!r})) == 0
        print(k.design_checkPlatform(d, k.KIV_TLM_UNTIMED), messages(d))
        print(k.design_checkPlatform(d, k.KIV_TLM_TIMED), messages(d))
        assert k.pe_set_rtos(cpu, True) == 0
        print(k.design_checkPlatform(d, k.KIV_TLM_TIMED), messages(d))
        assert k.design_addTX(d, "t") == 0
        assert k.tx_set_fifo_size(k.design_getTX(d, "t"), 0) == 0
        print(k.design_checkPlatform(d, k.KIV_TLM_UNTIMED), messages(d))
        # A passing check clears the messages of the last one.
        assert k.tx_set_fifo_size(k.design_getTX(d, "t"), 8) == 0
        print(k.design_checkPlatform(d, k.KIV_TLM_TIMED), messages(d))
        """)
    assert out.splitlines() == [
        "0 []",
        "0 []",
        "46 ['Rtos needed in PE: cpu']",
        "0 []",
        "46 ['Size set to zero in: t_fifo in transducer: t']",
        "0 []",
    ]


# What the generator refuses and the check reports: the API call that makes
# the fault on an otherwise complete design (a with its C file on P), and
# the one message the check adds.
GENERATOR_NEEDS = [
    ('k.pe_addProc(P, "b")', "No C files in process: b"),
    ('k.design_addPE(d, "M", "SRAM", "MEMORY", True)', "Memory size not set in: main_mem in PE: M"),
    ('k.interface_setTypeValue(k.proc_getInterface(a, "o"), k.KIV_SEND_STR, "")',
     "Function missing: send in interface: o of process: a"),
    ('k.interface_setTypeValue(k.proc_getInterface(a, "o"), k.KIV_SEND_STR, "2x")',
     'Invalid send function "2x" (not a C identifier) in interface: o of process: a'),
    ('k.interface_setTypeValue(k.proc_getInterface(a, "o"), k.KIV_SEND_STR, "printf")',
     'Invalid send function "printf" (a symbol of the C or math library) in interface: o of process: a'),
    # A memory's and a channel's names are only ever joined with the model's
    # own words: a library's name is sound there, a reserved form or a
    # keyword is not.
    ('k.pe_addInternalMem(P, "sc_mem") or k.pe_setMemSize(P, "sc_mem", "8")',
     "Reserved name (SystemC's prefix) of memory: sc_mem"),
    ('k.chp2p_set_name(k.design_getChp2p(d, "c"), "typeof") or 0',
     "Reserved name (a C or C++ keyword) of channel: typeof"),
    ('k.pe_addProc(P, "isless") or k.proc_add_cfiles(k.pe_getProc(P, "isless"), '
     'chars(source))',
     "Reserved name (a macro of the C library's headers, which the process's C may include) "
     "of process: isless"),
    ('k.design_addPE(d, "sc_top", "CUSTOMHW", "HWACC")',
     "Reserved name (SystemC's prefix) of PE: sc_top"),
]


def test_what_the_generator_needs_is_reported(run_py, tmp_path):
    source = tmp_path / "a.c"
    source.write_text("int a(void) { return 0; }\n")
    out = run_py(f"""
        source = {str(source)!r}
        for fault in {[fault for fault, _ in GENERATOR_NEEDS]!r}:
            d = k.new_design()
            assert k.design_addPE(d, "P", "CUSTOMHW", "HWACC") == 0
            P = k.design_getPE(d, "P")
            assert k.pe_addProc(P, "a") == 0
            a = k.pe_getProc(P, "a")
            assert k.proc_add_cfiles(a, chars({str(source)!r})) == 0
            assert k.proc_addInterface(a, "o", k.KIV_SEND_STR) == 0
            assert k.interface_setTypeValue(k.proc_getInterface(a, "o"), k.KIV_SEND_STR, "put") == 0
            assert k.design_addChp2p(d, "c", "P", "a", "P", "a", k.KIV_UNIDIRECTIONAL) == 0
            assert k.proc_addInterface(a, "i", k.KIV_RECEIVE_STR) == 0
            assert k.interface_setTypeValue(k.proc_getInterface(a, "i"), k.KIV_RECEIVE_STR, "get") == 0
            assert k.chp2p_setInterface1(k.design_getChp2p(d, "c"), "o") is None
            assert k.chp2p_setInterface2(k.design_getChp2p(d, "c"), "i") is None
            assert k.design_checkPlatform(d, k.KIV_TLM_UNTIMED) == 0, messages(d)
            assert eval(fault) == 0, messages(d)
            print(k.design_checkPlatform(d, k.KIV_TLM_UNTIMED), messages(d))
        """)
    assert out.splitlines() == [f"46 {[message]!r}" for _, message in GENERATOR_NEEDS]


def test_memory_entries_follow_the_memory(run_py):
    """The bus's entry of a memory takes the memory's range whenever the
    memory is sized or moved, through the PE or through the bus; a FIFO
    entry without an address is reported."""
    out = run_py("""
        d = k.new_design()
        assert k.design_addPE(d, "M", "SRAM", "MEMORY", True) == 0
        M = k.design_getPE(d, "M")
        assert k.design_addBus(d, "b1", "BUS", "SHARED32") == 0
        b1 = k.design_getBus(d, "b1")
        assert k.pe_addPort(M, "m0") == 0
        assert k.design_addConn(d, "M", "m0", "S", "b1") == 0
        assert k.bus_setTxLowAddr(b1, "M", "0x9000") == 0
        for call in ['k.pe_setMemSize(M, "main_mem", "256")',
                     'k.pe_setMemLow(M, "main_mem", "0x1000")',
                     'k.pe_setMemSize(M, "main_mem", "0x20")',
                     'k.bus_setmemLowAddr(b1, "main_mem", "0x2000")']:
            assert eval(call) == 0
            print(k.bus_getmemLowAddr(b1, "main_mem"), k.bus_getmemHighAddr(b1, "main_mem"),
                  k.pe_getMemLow(M, "main_mem"), k.pe_getMemHigh(M, "main_mem"),
                  k.design_checkPlatform(d, k.KIV_TLM_UNTIMED), messages(d))
        """)
    assert out.splitlines() == [
        "0 0xff 0 0xff 46 ['Low address should not be unset or set to zero: main_mem in bus:b1']",
        "0x1000 0x10ff 0x1000 0x10ff 0 []",
        "0 0x1f 0 0x1f 46 ['Low address should not be unset or set to zero: main_mem in bus:b1']",
        "0x2000 0x201f 0x2000 0x201f 0 []",
    ]


# The timed check against what the estimator builds: a PE with processes
# needs a processing-unit model of its category and type in the component
# database, and only a processor runs its processes as RTOS tasks. (the
# PE's category and type, what it holds, the timed check's messages)
TIMED_PES = [
    ("PROCESSOR", "SOFTCPU", "one process", []),
    ("CUSTOMHW", "HWACC", "one process", []),
    ("PROCESSOR", "HWACC", "one process",
     ["No processing-unit model of category PROCESSOR and type HWACC in the component database for PE: P"]),
    ("CUSTOMHW", "SOFTCPU", "one process",
     ["No processing-unit model of category CUSTOMHW and type SOFTCPU in the component database for PE: P"]),
    ("PROCESSOR", "CPU9000", "one process",
     ["No processing-unit model of category PROCESSOR and type CPU9000 in the component database for PE: P"]),
    ("PROCESSOR", "CPU9000", "no process", []),
    ("PROCESSOR", "SOFTCPU", "two processes", ["Rtos needed in PE: P"]),
    ("CUSTOMHW", "HWACC", "two processes", []),
    ("CUSTOMHW", "HWACC", "a local FIFO", []),
]


def test_timed_check_names_what_the_estimator_refuses(run_py, tmp_path):
    source = tmp_path / "a.c"
    source.write_text("int a(void) { return 0; }\n")
    out = run_py(f"""
        def process(pe, name):
            assert k.pe_addProc(pe, name) == 0
            assert k.proc_add_cfiles(k.pe_getProc(pe, name), chars({str(source)!r})) == 0

        for category, pe_type, holds, _ in {TIMED_PES!r}:
            d = k.new_design()
            assert k.design_addPE(d, "P", category, pe_type, False) == 0
            P = k.design_getPE(d, "P")
            if holds != "no process":
                process(P, "a")
            if holds == "two processes":
                process(P, "b")
            if holds == "a local FIFO":
                process(P, "b")
                assert k.design_add_chfifo(d, "f", "P", "a", "P", "b") == 0
                ch = k.design_get_chfifo(d, "f")
                for proc, face, kind, value in [("a", "w", k.KIV_FIFO_WRITE_STR, k.KIV_FIFO_CH_BW),
                                                ("b", "r", k.KIV_FIFO_READ_STR, k.KIV_FIFO_CH_BR)]:
                    assert k.proc_addInterface(k.pe_getProc(P, proc), face, kind) == 0
                    assert k.interface_setTypeValue(k.proc_getInterface(k.pe_getProc(P, proc), face), value, face + "_f") == 0
                assert k.chfifo_set_writer_interface(ch, "w") == 0 and k.chfifo_set_reader_interface(ch, "r") == 0
                assert k.chfifo_set_size(ch, "64") == 0
                mapping = k.design_get_mapping_type_ptr(d, 5)
                assert k.design_set_chfifo_route(d, "f", k.design_find_routes_chfifo(d, "a", "b", mapping), mapping) == 0
            assert k.design_checkPlatform(d, k.KIV_TLM_UNTIMED) == 0, messages(d)
            k.design_checkPlatform(d, k.KIV_TLM_TIMED)
            print(messages(d))
        """)
    assert out.splitlines() == [repr(messages) for _, _, _, messages in TIMED_PES]


def test_timed_check_without_the_database(run_py, tmp_path):
    out = run_py("""
        d, cpu = design_with_cpu()
        print(k.design_checkPlatform(d, k.KIV_TLM_TIMED), messages(d))
        assert k.pe_addProc(cpu, "a") == 0
        print(k.design_checkPlatform(d, k.KIV_TLM_TIMED), messages(d))
        """, extra_env={"KIV_DB_ROOT": str(tmp_path / "nowhere")})
    assert out.splitlines() == [
        "0 []",
        repr(46) + " " + repr([f"Component database cannot be loaded for the processing-unit models: "
                              f"{tmp_path}/nowhere/kiv.qob", "No C files in process: a"])]
