"""PEs and their ports through the module: creation with its refusals,
attributes, position, RTOS settings, ports, renaming, limits, and objects
made alone."""


def test_adding_pes_and_the_refusals(run_py):
    out = run_py(
        """
        d = k.new_design()
        wd = os.getcwd()
        assert k.design_addPE(d, "cpu", "PROCESSOR", "SOFTCPU", False) == 0
        assert k.design_addPE(d, "mem0", "SRAM", "MEMORY", True) == 0
        assert k.design_addPE(d, "m1", "MEMORY") == 0
        assert k.design_addPE(d, "hw", "CUSTOMHW", "HWIP") == 0  # the flag defaults to false
        print(sorted(os.listdir(wd)))
        cpu = k.design_getPE(d, "cpu")
        print(k.pe_get_name(cpu), k.pe_get_type(cpu), k.pe_get_db_category(cpu),
              k.pe_get_db_component(cpu), k.pe_get_xy(cpu))
        mem0 = k.design_getPE(d, "mem0")
        print(k.pe_get_db_component(mem0), k.pe_get_db_category(k.design_getPE(d, "m1")),
              k.pe_get_db_component(k.design_getPE(d, "m1")))
        print([k.pe_get_name(p) for p in items(k.design_getPEList(d), "kivPEList")])
        assert k.design_getPE(d, "nope") is None and k.design_getPE(d, None) is None

        for args in [(None, "SOFTCPU"), ("", "SOFTCPU"), ("x", None), ("x", ""),
                     ("cpu", "SOFTCPU"), ("../up", "SOFTCPU"), ("9lives", "SOFTCPU"),
                     ("a" * 256, "SOFTCPU"), ("q", 'SOFT"CPU')]:
            code = k.design_addPE(d, *args)
            print(code, messages(d))
        print(k.design_addPE(d, "r", 'CAT"', "SOFTCPU", False), messages(d))
        print(k.design_addPE(d, "a" * 255, "SOFTCPU"))
        print(sorted(os.listdir(wd)) == sorted(["cpu", "mem0", "m1", "hw", "a" * 255]))
        """
    )
    assert out.splitlines() == [
        "['cpu', 'hw', 'm1', 'mem0']",
        "cpu SOFTCPU PROCESSOR PE [0, 0, 0]",
        "MEM None PE",
        "['cpu', 'mem0', 'm1', 'hw']",
        "5 ['Error: 5']",
        "5 ['Error: 5']",
        "6 ['Error: 6']",
        "6 ['Error: 6']",
        "3 ['Error: 3']",
        """14 ['Error: 14', 'Invalid PE name "../up": not a C identifier']""",
        """14 ['Error: 14', 'Invalid PE name "9lives": not a C identifier']""",
        f"""14 ['Error: 14', 'Invalid PE name "{"a" * 256}": not a C identifier']""",
        """14 ['Error: 14', 'Invalid value for type: contains a double quote']""",
        """14 ['Error: 14', 'Invalid value for category: contains a double quote']""",
        "0",
        "True",
    ]


def test_attributes_position_and_rtos(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        for name in ["implementation_type", "synthesis_tool", "IPname", "SynthOpt",
                     "icachesize", "dcachesize"]:
            set_, get = getattr(k, "pe_set_" + name), getattr(k, "pe_get_" + name)
            assert get(cpu) is None, name
            assert set_(cpu, "v_" + name) == 0 and get(cpu) == "v_" + name, name
            assert set_(cpu, 'a "quoted" value') == 14 and get(cpu) == "v_" + name, name
            assert messages(d)[1].startswith("Invalid value for "), messages(d)
            assert set_(cpu, "") == 0 and get(cpu) is None, name
        k.pe_set_type(cpu, 'T"')
        print(k.pe_get_type(cpu), messages(d))
        k.pe_set_type(cpu, "ARM")
        print(k.pe_get_type(cpu), k.pe_get_debug(cpu), k.pe_set_debug(cpu, 1), k.pe_get_debug(cpu))

        # Position.
        k.pe_set_xpos(cpu, 5)
        print(k.pe_get_xy(cpu), k.pe_get_xpos(cpu), k.pe_get_ypos(cpu))
        assert k.design_addPE(d, "p2", "SOFTCPU") == 0
        print(k.pe_set_xy(cpu, -3, 7), k.pe_get_xy(cpu))

        # RTOS settings.
        print(k.pe_setTimeSlice(cpu, "10"), messages(d), k.pe_getTimeSlice(cpu))
        print(k.pe_set_rtos(cpu, False), k.pe_get_rtos(cpu))
        k.pe_set_rtos(cpu, True)
        k.pe_set_rtos(cpu, True)
        print(k.pe_get_rtos(cpu), k.pe_getSchedulingPolicy(cpu), k.pe_getSelectedType(cpu))
        print(k.pe_setTimeSlice(cpu, "10"), k.pe_getTimeSlice(cpu))
        print(k.pe_setRtosType(cpu, "tinykernel"), k.pe_getSelectedType(cpu))
        print(items(k.pe_getRtosTypes(cpu)))
        print(k.pe_set_procprio(cpu, "p", 3), messages(d), k.pe_get_procprio(cpu, "p"))
        print(k.pe_set_rtos(cpu, False), k.pe_get_rtos(cpu), k.pe_getSchedulingPolicy(cpu))
        """
    )
    assert out.splitlines() == [
        "SOFTCPU ['Error: 14', 'Invalid value for type: contains a double quote']",
        "ARM False 0 True",
        "[0, 5, 0] 5 0",
        "0 [0, -3, 7]",
        "62 ['Rtos needed in PE: cpu'] None",
        "0 False",
        "True RR None",
        "0 10",
        "0 tinykernel",
        "['tinykernel']",
        "36 ['Error: 36'] 0",
        "0 False None",
    ]


def test_ports(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        print(k.pe_generate_new_port_name(cpu))
        for name in ["SOFTCPU_PORT_0", "SOFTCPU_PORT_2"]:
            assert k.pe_addPort(cpu, name) == 0
        print(k.pe_generate_new_port_name(cpu))
        print(k.pe_addPort(cpu, "SOFTCPU_PORT_0"), messages(d))
        print(k.pe_addPort(cpu, None), messages(d))
        print(k.pe_addPort(cpu, "a b"), messages(d))
        print(items(k.pe_getPortNames(cpu)))
        p = k.pe_getPort(cpu, "SOFTCPU_PORT_2")
        print(k.port_get_port_name(p), k.port_get_parent_type(p),
              k.pe_get_name(k.port_get_parent_pe(p)), k.port_get_parent_tx(p),
              k.port_display_port_type(p), k.port_display_port_direction(p))
        print(k.port_set_port_type(p, 5), k.port_get_port_type(p), messages(d))
        print(k.port_set_port_type(p, 1), k.port_display_port_type(p))
        print(k.port_set_port_direction(p, 9), k.port_get_port_direction(p), messages(d))
        print(k.port_set_port_direction(p, 3), k.port_display_port_direction(p))
        print(k.port_set_port_type(p, 0), k.port_display_port_type(p))
        print(k.pe_getConn(cpu, "SOFTCPU_PORT_2"))
        print(k.pe_deletePort(cpu, "absent"), messages(d))
        print(k.pe_deletePort(cpu, None), messages(d))
        print(k.pe_deletePort(cpu, p), items(k.pe_getPortNames(cpu)))
        print(k.pe_deletePort(cpu, "SOFTCPU_PORT_0"), k.kivPortList_kivListSize(k.pe_getPortList(cpu)))
        """
    )
    assert out.splitlines() == [
        "SOFTCPU_PORT_0",
        "SOFTCPU_PORT_1",
        "64 ['Error: 64']",
        "14 ['Error: 14']",
        """14 ['Error: 14', 'Invalid port name "a b": not a C identifier']""",
        "['SOFTCPU_PORT_0', 'SOFTCPU_PORT_2']",
        "SOFTCPU_PORT_2 1 cpu None None None",
        "14 4 ['Error: 14', 'Invalid port name \"a b\": not a C identifier']",
        "0 Master",
        "14 4 ['Error: 14']",
        "0 Input/Output",
        "0 None",
        "None",
        "65 ['Error: 65']",
        "14 ['Error: 14']",
        "0 ['SOFTCPU_PORT_0']",
        "0 0",
    ]


def test_renaming(run_py):
    out = run_py(
        """
        d = k.new_design()
        wd = os.getcwd()
        for name, kind in [("cpu", "SOFTCPU"), ("dsp", "SOFTCPU"), ("mem", "MEMORY")]:
            assert k.design_addPE(d, name, kind) == 0
        cpu = k.design_getPE(d, "cpu")
        os.makedirs(wd + "/cpu/proc/c_files")
        k.pe_addPort(cpu, "p0")
        new = "".join(["acc", "el"])
        k.pe_set_name(cpu, new)
        del new
        print(k.pe_get_name(cpu), sorted(os.listdir(wd)), os.listdir(wd + "/accel"))
        print(k.design_getPE(d, "cpu"), k.pe_get_name(k.design_getPE(d, "accel")))
        for bad in ["dsp", "x/y", "", None, "accel"]:
            k.design_getErrorMsg(d)
            k.pe_set_name(cpu, bad)
            print(k.pe_get_name(cpu), messages(d))
        mem = k.design_getPE(d, "mem")
        k.pe_set_name(mem, "other")
        print(k.pe_get_name(mem), sorted(os.listdir(wd)))
        """
    )
    assert out.splitlines() == [
        "accel ['accel', 'dsp', 'mem'] ['proc']",
        "None accel",
        "accel ['Error: 3']",
        """accel ['Error: 14', 'Invalid PE name "x/y": not a C identifier']""",
        """accel ['Error: 14', 'Invalid PE name "x/y": not a C identifier']""",
        """accel ['Error: 14', 'Invalid PE name "x/y": not a C identifier']""",
        """accel ['Error: 14', 'Invalid PE name "x/y": not a C identifier']""",
        "mem ['accel', 'dsp', 'mem']",
    ]


def test_limits(run_py):
    out = run_py(
        """
        d = k.new_design()
        print(all(k.design_addPE(d, f"pe{i}", "SOFTCPU") == 0 for i in range(200)))
        print(k.design_addPE(d, "pe200", "SOFTCPU"), messages(d))
        print(k.kivPEList_kivListSize(k.design_getPEList(d)), os.path.exists("../pe200"))
        a, b = k.design_getPE(d, "pe0"), k.design_getPE(d, "pe1")
        print(all(k.pe_addPort(a, f"a{i}") == 0 for i in range(120)))
        print(all(k.pe_addPort(b, f"b{i}") == 0 for i in range(80)))
        print(k.pe_addPort(b, "b80"), messages(d))
        print(k.pe_deletePort(a, "a7"), k.pe_addPort(b, "b80"), k.pe_getPort(b, "b80") is not None)
        """
    )
    assert out.splitlines() == [
        "True",
        """14 ['Error: 14', 'Cannot add PE "pe200": the design already holds 200 PEs']""",
        "200 False",
        "True",
        "True",
        """14 ['Error: 14', 'Cannot add port "b80": the design already holds 200 ports']""",
        "0 0 True",
    ]


def test_objects_made_alone_never_crash(run_py):
    out = run_py(
        """
        p = k.new_pe()
        results = []
        for name in ["get_name", "get_type", "get_db_category", "get_db_component",
                     "get_implementation_type", "get_debug", "get_xpos", "get_ypos",
                     "get_xy", "get_rtos", "getSelectedType", "getTimeSlice",
                     "getSchedulingPolicy", "generate_new_port_name"]:
            results.append(getattr(k, "pe_" + name)(p))
        print(results)
        print([k.pe_set_implementation_type(p, "x"), k.pe_set_debug(p, True),
               k.pe_set_xy(p, 1, 2), k.pe_set_rtos(p, True), k.pe_setTimeSlice(p, "1"),
               k.pe_set_procprio(p, "x", 1), k.pe_get_procprio(p, "x"), k.pe_addPort(p, "a"),
               k.pe_deletePort(p, "a"), k.pe_getPort(p, "a"), k.pe_getConn(p, "a")])
        k.pe_set_name(p, "named")
        k.pe_set_type(p, "T")
        print(k.pe_get_name(p), k.kivCharList_kivListSize(k.pe_getPortNames(p)))
        port = k.new_port("lone", 1, None, None, 9, 9)
        print(k.port_display_port_type(port), k.port_set_port_direction(port, 7),
              k.port_get_parent_pe(port))
        k.delete_port(port)
        k.delete_pe(p)
        """
    )
    assert out.splitlines() == [
        "[None, None, None, 'NONE', None, False, 0, 0, [14, 0, 0], False, None, None, None, "
        "'_PORT_0']",
        "[14, 14, 14, 14, 14, 14, 0, 14, 14, None, None]",
        "None 0",
        "None 14 None",
    ]
