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
TIMED = UNTIMED + ["Rtos needed in PE: cpu", "Custom hardware cannot be annotated: hw"]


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


def test_designs_built_through_the_api(run_py):
    out = run_py("""
        d = k.new_design()
        print(k.design_checkPlatform(d, k.KIV_TLM_TIMED), messages(d))
        d, cpu = design_with_cpu()
        assert k.pe_addProc(cpu, "p1") == 0 and k.pe_addProc(cpu, "p2") == 0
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
