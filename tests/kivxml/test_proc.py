"""Processes and interfaces through the module: creation and deletion with
their directories, source lists and links, attributes, renaming, interfaces
and the channel fit of their methods."""


def test_processes_on_disk_and_in_lists(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        wd = os.getcwd()
        assert k.design_addPE(d, "dsp", "SOFTCPU") == 0
        assert k.pe_addProc(cpu, "p1") == 0 and k.pe_addProc(cpu, "p2") == 0
        assert k.pe_addProc(k.design_getPE(d, "dsp"), "q1") == 0
        print(sorted(os.listdir(wd + "/cpu/p1")))
        print(items(k.design_getAllProcs(d)), k.design_getPEofProc(d, "q1"),
              k.design_getPEofProc(d, "zz"))
        p1 = k.pe_getProc(cpu, "p1")
        print(k.proc_get_proc_name(p1), k.pe_getProc(cpu, "q1"), k.pe_getProc(cpu, None))
        for args in [("p1",), ("../../x",), ("",)]:
            print(k.pe_addProc(cpu, *args), messages(d))
        k.pe_addProc(cpu, None)  # the object form ignores a null process
        print(k.kivProcList_kivListSize(k.pe_getProcList(cpu)))
        k.pe_set_rtos(cpu, True)
        k.pe_setSchedulingPolicy(cpu, "PRIORITY")
        print(k.pe_set_procprio(cpu, "p2", 4), k.pe_get_procprio(cpu, "p2"))

        # The user's files survive the deletions.
        user = wd + "/../user_src"
        os.makedirs(user)
        open(user + "/main.c", "w").write("int main;\\n")
        k.proc_add_cfiles(p1, chars(user + "/main.c"))
        print(k.pe_delProc(cpu, "p9"), messages(d))
        print(k.pe_delProc(cpu, None), messages(d))
        print(k.pe_delProc(cpu, "p1"), sorted(os.listdir(wd + "/cpu")),
              items(k.design_getAllProcs(d)), k.pe_get_procprio(cpu, "p1"))
        print(k.design_delPE(d, "nope"), messages(d))
        print(k.design_delPE(d, "cpu"), sorted(os.listdir(wd)),
              [k.pe_get_name(p) for p in items(k.design_getPEList(d), "kivPEList")])
        print(open(user + "/main.c").read(), end="")
        """,
    )
    assert out.splitlines() == [
        "['c_files', 'h_files', 'v_files']",
        "['p1', 'p2', 'q1'] dsp None",
        "p1 None None",
        "24 ['Error: 24']",
        """14 ['Error: 14', 'Invalid process name "../../x": not a C identifier']""",
        """14 ['Error: 14', 'Invalid process name "": not a C identifier']""",
        "2",
        "0 4",
        "25 ['Error: 25']",
        "14 ['Error: 14']",
        "0 ['p2'] ['p2', 'q1'] 0",
        "7 ['Error: 7']",
        "0 ['dsp'] ['dsp']",
        "int main;",
    ]


def test_source_files_and_links(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        wd = os.getcwd()
        k.pe_addProc(cpu, "p")
        p = k.pe_getProc(cpu, "p")
        src = wd + "/../src"
        os.makedirs(src)
        for name in ["main.c", "util.c", "a.h", "b.h", "notes"]:
            open(src + "/" + name, "w").write(name)
        print(k.proc_get_cfiles(p))
        os.chdir(src)  # names resolve against the current directory of the call
        print(k.proc_add_cfiles(p, chars("main.c")), items(k.proc_get_cfiles(p)))
        os.chdir(wd)
        link = wd + "/cpu/p/c_files/main.c"
        print(os.readlink(link) == os.path.realpath(src) + "/main.c", open(link).read())
        k.proc_add_hfiles(p, chars(src + "/a.h " + src + "/b.h"))
        k.proc_add_cfiles(p, chars(src + "/notes", src + "/util.c", src + "/main.c"))
        print(items(k.proc_get_hfiles(p)), items(k.proc_get_cfiles(p)))
        print(sorted(os.listdir(wd + "/cpu/p/c_files")))
        print(k.proc_getFullPath(p, "a.h") == wd + "/cpu/p/h_files/a.h",
              k.proc_getFullPath(p, "zz.c"))
        print(k.proc_add_cfiles(p, chars('x".c')), messages(d), items(k.proc_get_cfiles(p)))
        print(k.proc_add_cfiles(p, None), k.proc_del_cfiles(p, None))
        print(k.proc_del_cfiles(p, chars("/elsewhere/main.c")), items(k.proc_get_cfiles(p)))
        print(sorted(os.listdir(wd + "/cpu/p/c_files")), sorted(os.listdir(src)))
        k.proc_del_cfiles(p, chars("notes. util.c"))
        print(k.proc_get_cfiles(p), os.listdir(wd + "/cpu/p/c_files"))
        """,
    )
    assert out.splitlines() == [
        "None",
        "0 ['main.c']",
        "True main.c",
        "['a.h', 'b.h'] ['main.c', 'notes.', 'util.c']",
        "['main.c', 'notes.', 'util.c']",
        "True None",
        "14 ['Error: 14', 'Invalid value for cfiles: contains a double quote'] "
        "['main.c', 'notes.', 'util.c']",
        "0 0",
        "0 ['notes.', 'util.c']",
        "['notes.', 'util.c'] ['a.h', 'b.h', 'main.c', 'notes', 'util.c']",
        "None []",
    ]


def test_attributes_and_renaming(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        wd = os.getcwd()
        k.pe_addProc(cpu, "p")
        k.pe_addProc(cpu, "other")
        p = k.pe_getProc(cpu, "p")
        for name in ["prgdatasize", "stacksize", "heapsize", "copts", "lopts", "aopts"]:
            set_, get = getattr(k, "proc_set_" + name), getattr(k, "proc_get_" + name)
            assert set_(p, "-Dv_" + name) == 0 and get(p) == "-Dv_" + name, name
            assert set_(p, '-DV="1"') == 14 and get(p) == "-Dv_" + name, name
            assert set_(p, "") == 0 and get(p) is None, name
        print(messages(d))
        k.pe_set_rtos(cpu, True)
        k.pe_setSchedulingPolicy(cpu, "PRIORITY")
        k.pe_set_procprio(cpu, "p", 6)
        new = "".join(["ren", "amed"])
        k.proc_set_proc_name(p, new)
        del new
        print(k.proc_get_proc_name(p), sorted(os.listdir(wd + "/cpu")),
              k.pe_get_procprio(cpu, "renamed"), k.pe_getProc(cpu, "p"))
        for bad in ["other", "a-b", None, "renamed"]:
            k.proc_set_proc_name(p, bad)
            print(k.proc_get_proc_name(p), messages(d))
        """,
    )
    assert out.splitlines() == [
        "['Error: 14', 'Invalid value for aopts: contains a double quote']",
        "renamed ['other', 'renamed'] 6 None",
        "renamed ['Error: 24']",
        """renamed ['Error: 14', 'Invalid process name "a-b": not a C identifier']""",
        """renamed ['Error: 14', 'Invalid process name "a-b": not a C identifier']""",
        """renamed ['Error: 14', 'Invalid process name "a-b": not a C identifier']""",
    ]


def test_interfaces(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        k.pe_addProc(cpu, "p")
        p = k.pe_getProc(cpu, "p")
        specs = {"rw": ["Read", "Write"], "rd": ["Read"], "sr": ["Send", "Receive"],
                 "snd": ["Send"], "nbw": ["nonblocking_write"], "brd": ["blocking_read"]}
        for name, methods in specs.items():
            assert k.proc_addInterface(p, name, "Send/Receive") == 0
            i = k.proc_getInterface(p, name)
            for m in methods:
                assert k.interface_setTypeValue(i, m, name + "_" + m) == 0
        def fit(direction, role):
            return [k.interface_getName(i)
                    for i in items(k.proc_getInterfaceList(p, direction, role), "kivInterfaceList")]
        for direction, role in [("RD", None), ("WR", "x"), ("RW", "SOURCE"),
                                ("BIDIRECTIONAL", "SOURCE"), ("UNIDIRECTIONAL", "SOURCE"),
                                ("UNIDIRECTIONAL", "DESTINATION"), ("BIDIRECTIONAL", "x"),
                                ("SIDEWAYS", "SOURCE"), (None, "SOURCE")]:
            print(direction, role, fit(direction, role))
        print(k.proc_addInterface(p, "rw", "Read"), messages(d))
        print(k.proc_addInterface(p, "9x", "Read"), messages(d))
        i = k.proc_getInterface(p, "sr")
        print(k.interface_getSendMethod(i), k.interface_getRecvMethod(i),
              k.interface_getTypeValue(i, "Send"), k.interface_getTypeValue(i, "Bogus"))
        print(k.interface_setTypeValue(i, "Bogus", "f"), messages(d))
        print(k.interface_setTypeValue(i, None, "f"), messages(d))
        k.interface_setType(i, "Receive")
        print(k.interface_getType(i), k.interface_getSendMethod(i), k.interface_getRecvMethod(i))
        print(items(k.interface_getAssignedChannelList(i)))
        k.interface_setName(i, "bad name")
        print(k.interface_getName(i), messages(d))
        print(k.proc_delInterface(p, "zz"), messages(d))
        print(k.proc_delInterface(p, "sr"), k.interface_getName(i), k.interface_getTypeValue(i, "Send"),
              k.proc_getInterface(p, "sr"),
              [k.interface_getName(x) for x in items(k.proc_getInterfaceList(p), "kivInterfaceList")])
        """,
    )
    assert out.splitlines() == [
        "RD None ['rw', 'rd']",
        "WR x ['rw']",
        "RW SOURCE ['rw']",
        "BIDIRECTIONAL SOURCE ['sr']",
        "UNIDIRECTIONAL SOURCE ['sr', 'snd', 'nbw']",
        "UNIDIRECTIONAL DESTINATION ['sr', 'brd']",
        "BIDIRECTIONAL x []",
        "SIDEWAYS SOURCE []",
        "None SOURCE []",
        "58 ['An interface with that name already exists']",
        """14 ['Error: 14', 'Invalid interface name "9x": not a C identifier']""",
        "sr_Send sr_Receive sr_Send NONE",
        "54 ['Error: 54']",
        "54 ['Error: 54']",
        "Receive NONE sr_Receive",
        "[]",
        """sr ['Error: 14', 'Invalid interface name "bad name": not a C identifier']""",
        "53 ['Error: 53']",
        "0 None None None ['rw', 'rd', 'snd', 'nbw', 'brd']",
    ]


def test_limits_of_processes_and_interfaces(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        print(all(k.pe_addProc(cpu, f"p{i}") == 0 for i in range(200)))
        print(k.pe_addProc(cpu, "p200"), messages(d), os.path.exists("cpu/p200"))
        p = k.pe_getProc(cpu, "p0")
        print(all(k.proc_addInterface(p, f"i{i}", "Send") == 0 for i in range(200)))
        print(k.proc_addInterface(p, "i200", "Send"), messages(d))
        print(k.proc_delInterface(p, "i3"), k.proc_addInterface(p, "i200", "Send"))
        print(len(items(k.design_getAllProcs(d))))
        """,
    )
    assert out.splitlines() == [
        "True",
        """14 ['Error: 14', 'Cannot add process "p200": PE "cpu" already holds 200 processes'] False""",
        "True",
        """14 ['Error: 14', 'Cannot add interface "i200": process "p0" already holds 200 interfaces']""",
        "0 0",
        "200",
    ]


def test_objects_made_alone(run_py):
    out = run_py(
        """
        p = k.new_proc()
        print([k.proc_get_proc_name(p), k.proc_get_cfiles(p), k.proc_getFullPath(p, "a.c"),
               k.proc_getAnchorList(p), k.proc_getInterface(p, "i"),
               k.proc_add_cfiles(p, chars("/x/a.c")), k.proc_del_cfiles(p, chars("a.c")),
               k.proc_set_copts(p, "-O2"), k.proc_get_copts(p), k.proc_addInterface(p, "i", "Send"),
               k.proc_delInterface(p, "i"), items(k.proc_getInterfaceList(p, "RD", "x"),
                                                  "kivInterfaceList")])
        k.proc_set_proc_name(p, "x")
        k.delete_proc(p)
        i = k.new_interface()
        print([k.interface_getName(i), k.interface_getType(i), k.interface_getTypeValue(i, "Send"),
               k.interface_setTypeValue(i, "Send", "f"), k.interface_getSendMethod(i)])
        k.interface_setName(i, "n")
        k.delete_interface(i)
        j = k.new_interface("alone", "Send")
        k.interface_setTypeValue(j, "Send", "f")
        print(k.interface_getName(j), k.interface_getSendMethod(j))
        k.delete_interface(j)
        """,
    )
    assert out.splitlines() == [
        "[None, None, None, None, None, 14, 14, 14, None, 14, 14, []]",
        "[None, None, None, 14, 'NONE']",
        "alone f",
    ]


def test_moving_a_process(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        wd = os.getcwd()
        assert k.design_addPE(d, "dsp", "PROCESSOR", "SOFTCPU", False) == 0
        assert k.design_addPE(d, "mem0", "SRAM", "MEMORY", True) == 0
        dsp = k.design_getPE(d, "dsp")
        k.pe_addProc(cpu, "p")
        p = k.pe_getProc(cpu, "p")
        src = wd + "/../src"
        os.makedirs(src)
        for name in ["main.c", "main.h", "tb.v"]:
            open(src + "/" + name, "w").write("bytes of " + name)
        k.proc_add_cfiles(p, chars(src + "/main.c"))
        k.proc_add_hfiles(p, chars(src + "/main.h"))
        k.proc_add_vfiles(p, chars(src + "/tb.v"))
        k.proc_set_copts(p, "-O2")
        k.proc_addInterface(p, "io", "Send/Receive")
        io = k.proc_getInterface(p, "io")
        k.interface_setTypeValue(io, "Send", "put")
        k.interface_setTypeValue(io, "blocking_read", "get")

        # Refusals change nothing.
        print(k.design_moveProc(d, "p", "cpu", "nope"), messages(d))
        print(k.design_moveProc(d, "zz", "cpu", "dsp"), messages(d))
        print(k.design_moveProc(d, "main_mem", "cpu", "dsp"), k.design_getPEofProc(d, "p"))
        print(k.design_moveProc(d, "p", "cpu", "cpu"), k.design_getPEofProc(d, "p"),
              sorted(os.listdir(wd + "/cpu/p/c_files")))
        k.pe_addProc(dsp, "p")
        print(k.design_moveProc(d, "p", "cpu", "dsp"), messages(d))
        k.pe_delProc(dsp, "p")

        print(k.design_moveProc(d, "p", "cpu", "dsp"), k.design_getPEofProc(d, "p"),
              sorted(os.listdir(wd + "/cpu")))
        moved = k.pe_getProc(dsp, "p")
        files = wd + "/dsp/p/"
        print(items(k.proc_get_cfiles(moved)), items(k.proc_get_hfiles(moved)),
              k.proc_get_vfiles(moved), k.proc_get_copts(moved))
        for sub, name in [("c_files", "main.c"), ("h_files", "main.h"), ("v_files", "tb.v")]:
            path = files + sub + "/" + name
            print(name, os.path.islink(path), open(path).read())
        io = k.proc_getInterface(moved, "io")
        print(k.interface_getType(io), k.interface_getTypeValue(io, "Send"),
              k.interface_getTypeValue(io, "blocking_read"), k.interface_getTypeValue(io, "Read"))
        print(k.pe_get_procprio(dsp, "p"), items(k.design_getAllProcs(d)))
        print(sorted(os.listdir(src)))
        """
    )
    assert out.splitlines() == [
        "7 ['Error: 7']",
        "25 ['Error: 25']",
        "0 cpu",
        "0 cpu ['main.c']",
        "24 ['Error: 24']",
        "0 dsp []",
        "['main.c'] ['main.h'] None None",
        "main.c False bytes of main.c",
        "main.h False bytes of main.h",
        "tb.v False bytes of tb.v",
        "Send/Receive put get None",
        "0 ['p']",
        "['main.c', 'main.h', 'tb.v']",
    ]
