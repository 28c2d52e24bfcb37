"""PE memories through the module: adding, sizing, placing, renaming and
deleting them, with the refusals, and the design-wide memory lookups."""


def test_memories_of_a_pe(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        assert k.design_addPE(d, "mem0", "SRAM", "MEMORY", True) == 0
        print(k.pe_addInternalMem(cpu, "scratch"), k.pe_addExposedMem(cpu, "shared"),
              k.pe_addMem(cpu, "extra"))
        print(items(k.pe_getMemList(cpu)), items(k.pe_getIntMemList(cpu)),
              items(k.pe_getExpMemList(cpu)))
        print(k.pe_getMemSize(cpu, "scratch"), k.pe_getMemLocation(cpu, "shared"),
              k.pe_getMemLocation(cpu, "nothing"), k.pe_getMem(cpu, "nothing"),
              k.pe_getMem(cpu, "scratch"))
        for size in ["1024", "0x400", "0", "4294967296", "12k", "", None]:
            code = k.pe_setMemSize(cpu, "scratch", size)
            print(size, code, k.pe_getMemSize(cpu, "scratch"), k.pe_getMemLow(cpu, "scratch"),
                  k.pe_getMemHigh(cpu, "scratch"))
        k.pe_setMemSize(cpu, "scratch", "1024")
        for low in ["0x1000", "1000", "0XfF", "0x", "zz", "0x100000000"]:
            code = k.pe_setMemLow(cpu, "scratch", low)
            print(low, code, k.pe_getMemLow(cpu, "scratch"), k.pe_getMemHigh(cpu, "scratch"))
        print(k.pe_setMemSize(cpu, "nothing", "1"), messages(d))
        print(k.pe_setMemLocation(cpu, "scratch", "ON_CHIP"), messages(d),
              k.pe_getMemLocation(cpu, "scratch"))
        print(k.pe_setMemLocation(cpu, "scratch", "EXTERNAL"), items(k.pe_getExpMemList(cpu)))

        # Names: C identifiers, unique within the PE.
        for name in ["scratch", "a b", None]:
            print(k.pe_addInternalMem(cpu, name), messages(d))
        print(k.pe_setMemName(cpu, "extra", "shared"), messages(d))
        print(k.pe_setMemName(cpu, "extra", "bulk"), items(k.pe_getMemList(cpu)))

        # Design-wide lookups.
        print(k.design_getPEofMem(d, "main_mem"), k.design_getPEofMem(d, "bulk"),
              k.design_getPEofMem(d, "zz"))
        print(items(k.design_getAllMems(d)), items(k.design_getMemList(d, "EXTERNAL")),
              items(k.design_getMemList(d, None)))

        print(k.pe_delMem(cpu, "nothing"), messages(d))
        print(k.pe_delMem(cpu, "scratch"), items(k.pe_getMemList(cpu)))
        print(k.design_delPE(d, "cpu"), items(k.design_getAllMems(d)))
        """
    )
    assert out.splitlines() == [
        "0 0 0",
        "['scratch', 'shared', 'extra'] ['scratch'] ['shared', 'extra']",
        "0 EXTERNAL NONE None scratch",
        "1024 0 1024 0 0x3ff",
        "0x400 0 0x400 0 0x3ff",
        "0 0 0 0 0xffffffff",
        "4294967296 14 0 0 0xffffffff",
        "12k 14 0 0 0xffffffff",
        " 14 0 0 0xffffffff",
        "None 14 0 0 0xffffffff",
        "0x1000 0 0x1000 0x13ff",
        "1000 0 1000 0x13ff",
        "0XfF 0 0XfF 0x4fe",
        "0x 14 0XfF 0x4fe",
        "zz 14 0XfF 0x4fe",
        "0x100000000 14 0XfF 0x4fe",
        "33 ['Error: 33']",
        "14 ['Error: 14'] INTERNAL",
        "0 ['scratch', 'shared', 'extra']",
        """14 ['Error: 14', 'PE "cpu" already has a memory "scratch"']""",
        """14 ['Error: 14', 'Invalid memory name "a b": not a C identifier']""",
        "14 ['Error: 14']",
        """14 ['Error: 14', 'PE "cpu" already has a memory "shared"']""",
        "0 ['scratch', 'shared', 'bulk']",
        "mem0 cpu None",
        "['scratch', 'shared', 'bulk', 'main_mem'] ['scratch', 'shared', 'bulk'] []",
        "33 ['Error: 33']",
        "0 ['shared', 'bulk']",
        "0 ['main_mem']",
    ]


def test_memory_limit(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        print(all(k.pe_addInternalMem(cpu, f"m{i}") == 0 for i in range(200)))
        print(k.pe_addInternalMem(cpu, "m200"), messages(d))
        print(k.pe_delMem(cpu, "m0"), k.pe_addInternalMem(cpu, "m200"))
        print(len(items(k.design_getAllMems(d))))
        """
    )
    assert out.splitlines() == [
        "True",
        """14 ['Error: 14', 'Cannot add memory "m200": PE "cpu" already holds 200 memories']""",
        "0 0",
        "200",
    ]
