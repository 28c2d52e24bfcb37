"""The design object: working directories, options, SystemC paths, the
version check and its messages, and homes a shell would misread."""


def test_working_directories_are_numbered_and_reused(run_py):
    home = run_py.home
    out = run_py(
        """
        home = os.environ["HOME"]
        d0 = k.new_design()
        print(os.getcwd())
        d1 = k.new_design()
        print(os.getcwd())
        k.design_closeDesign(d0)
        print(os.getcwd())
        print(sorted(os.listdir(home + "/.kiv_temp")))
        d2 = k.new_design()
        print(os.getcwd())
        # The object stays usable after closing, and deleting keeps the
        # directory.
        assert k.design_get_board_type(d0) == "DEVBOARD"
        k.delete_design(d1)
        k.delete_design(d0)
        print(sorted(os.listdir(home + "/.kiv_temp")))
        """
    )
    temp = f"{home}/.kiv_temp"
    assert out.splitlines() == [
        f"{temp}/.tmp_untitled_0_srcs",
        f"{temp}/.tmp_untitled_1_srcs",
        temp,
        "['.tmp_untitled_1_srcs']",
        f"{temp}/.tmp_untitled_0_srcs",
        "['.tmp_untitled_0_srcs', '.tmp_untitled_1_srcs']",
    ]


def test_a_taken_number_is_skipped_and_close_removes_everything(run_py):
    temp = run_py.home / ".kiv_temp"
    temp.mkdir()
    (temp / ".tmp_untitled_0_srcs").write_text("a file takes the number too")
    outside = run_py.tmp / "outside"
    outside.mkdir()
    (outside / "keep.c").write_text("int keep;\n")
    out = run_py(
        f"""
        d = k.new_design()
        print(os.getcwd())
        os.makedirs("pe/proc/c_files")
        open("pe/proc/c_files/a.c", "w").close()
        os.symlink({str(outside)!r}, "pe/link")
        k.design_closeDesign(d)
        print(os.getcwd())
        print(sorted(os.listdir(".")))
        """
    )
    assert out.splitlines() == [
        f"{temp}/.tmp_untitled_1_srcs",
        str(temp),
        "['.tmp_untitled_0_srcs']",
    ]
    assert (outside / "keep.c").read_text() == "int keep;\n"


def test_options(run_py):
    run_py(
        """
        d = k.new_design()
        assert k.design_get_design_name(d) is None
        assert k.design_get_board_type(d) == "DEVBOARD"
        pairs = ["design_name", "global_file", "board_type", "tlm_compile_options",
                 "tlm_link_options", "tlm_sim_options", "tlm_postsim_cmd"]
        def value_of(name):
            # Compile and link options must be option lists.
            if name in ("tlm_compile_options", "tlm_link_options"):
                return "-Dvalue_of_" + name + "_\\u00e9"
            return "value of " + name + " \\u00e9"
        for name in pairs:
            set_, get = getattr(k, "design_set_" + name), getattr(k, "design_get_" + name)
            value = "".join([value_of(name)])
            # The options the file holds answer 0; the name is replaced by a save.
            assert set_(d, value) == (None if name == "design_name" else 0), name
            got = get(d)
            assert got == value and got is not value, name
            del value  # the design keeps its own copy
            assert get(d) == value_of(name), name
            set_(d, None)  # ignored
            assert get(d) == value_of(name), name
            set_(d, "")  # unsets
            assert get(d) is None, name
        """
    )


def test_systemc_paths_reach_later_children(run_py):
    out = run_py(
        """
        import subprocess
        d = k.new_design()
        assert k.design_get_systemC_include_path(d) is None
        assert k.design_set_systemC_include_path(d, "/opt/sc inc/'x'") == 0
        assert k.design_set_systemC_libraries_path(d, "/opt/sc/lib") == 0
        assert k.design_get_systemC_include_path(d) == "/opt/sc inc/'x'"
        assert k.design_get_systemC_libraries_path(d) == "/opt/sc/lib"
        show = 'printf "%s|%s\\\\n" "${KIV_SYSTEMC_INCS-unset}" "${KIV_SYSTEMC_LIBS-unset}"'
        print(subprocess.run(["sh", "-c", show], capture_output=True, text=True).stdout, end="")
        # The process environment is set; os.environ was read at start-up.
        print("KIV_SYSTEMC_LIBS" in os.environ)
        assert k.design_set_systemC_libraries_path(d, None) == 0
        assert k.design_get_systemC_libraries_path(d) is None
        print(subprocess.run(["sh", "-c", show], capture_output=True, text=True).stdout, end="")
        """
    )
    assert out.splitlines() == ["/opt/sc inc/'x'|/opt/sc/lib", "False", "/opt/sc inc/'x'|unset"]


def test_version_check_and_its_messages(run_py):
    files = run_py.tmp
    (files / "good.vyt").write_text("<!-- KIV API Version:0.1.0b -->\n<DESIGN/>\n")
    (files / "other.vyt").write_text("<!-- KIV API Version:0.0.9 -->\n<DESIGN/>\n")
    (files / "plain.vyt").write_text("<DESIGN/>\n")
    out = run_py(
        f"""
        d = k.new_design()
        def messages():
            l = k.design_getErrorMsg(d)
            return [k.kivCharList_get(l, i) for i in range(k.kivCharList_kivListSize(l))]
        base = {str(files)!r}
        assert k.design_getAPIVersion(d) == "0.1.0b"
        assert messages() == []
        print(k.design_getFileVersion(d, base + "/good.vyt"))
        print(k.design_getFileVersion(d, base + "/other.vyt"))
        print(k.design_getFileVersion(d, base + "/plain.vyt"))
        print(k.design_getFileVersion(d, base + "/missing.vyt"))
        print(k.design_getFileVersion(d, None))
        print(k.design_checkFileVersion(d, base + "/plain.vyt"), messages())
        print(k.design_checkFileVersion(d, base + "/other.vyt"), messages())
        # A success leaves the last failure's message.
        print(k.design_checkFileVersion(d, base + "/good.vyt"), messages())
        print(k.design_checkFileVersion(d, base + "/missing.vyt"), messages())
        print(k.design_checkFileVersion(d, None), messages())
        types = k.design_getInterfaceTypeList(d)
        print([k.kivCharList_get(types, i) for i in range(k.kivCharList_kivListSize(types))])
        assert k.design_getInterfaceTypeList(d) != types  # a new list each call
        """
    )
    assert out.splitlines() == [
        "0.1.0b",
        "0.0.9",
        "NONE",
        "NONE",
        "NONE",
        "13 ['Invalid vyt file']",
        "40 ['Wrong vyt version']",
        "0 ['Wrong vyt version']",
        "13 ['Invalid vyt file']",
        "13 ['Invalid vyt file']",
        "['Send', 'Receive', 'Send/Receive', 'Read', 'Write', 'Read/Write', 'nonblocking_read', "
        "'nonblocking_write', 'blocking_read', 'blocking_write']",
    ]


def test_hostile_home(run_py):
    home = run_py.tmp / "q'\"$(touch PWNED)` ;-x"
    home.mkdir()
    out = run_py(
        """
        d = k.new_design()
        print(os.getcwd())
        k.design_closeDesign(d)
        print(os.getcwd())
        print(os.listdir("."))
        """,
        home=str(home) + "//",
    )
    assert out.splitlines() == [f"{home}/.kiv_temp/.tmp_untitled_0_srcs", f"{home}/.kiv_temp", "[]"]
    for where in (run_py.tmp, run_py.cwd, home, home / ".kiv_temp"):
        assert not (where / "PWNED").exists()


def test_home_that_is_a_file(run_py):
    home = run_py.tmp / "home_file"
    home.write_text("not a directory\n")
    out = run_py(
        """
        d = k.new_design()
        print(os.getcwd())
        k.design_set_design_name(d, "still works")
        print(k.design_get_design_name(d))
        k.design_closeDesign(d)
        print(os.getcwd())
        """,
        home=str(home),
    )
    assert out.splitlines() == [str(run_py.cwd), "still works", str(run_py.cwd)]
    assert home.read_text() == "not a directory\n"


def test_none_in_place_of_the_object_raises(run_py):
    # Every class's methods check their object: None never reaches the API
    # as a null pointer (it crashed the interpreter).
    out = run_py(
        """
        calls = [
            (k.design_getPE, ("x",)),
            (k.design_get_design_name, ()),
            (k.pe_get_name, ()),
            (k.bus_get_name, ()),
            (k.conn_get_bus_name, ()),
            (k.kivCharList_kivListSize, ()),
            (k.DBTop_get_component_list, ()),
        ]
        for method, args in calls:
            try:
                method(None, *args)
                print("no error")
            except ValueError as error:
                print(error)
        """
    )
    assert out.splitlines() == [
        f"in method '{name}', the object is None"
        for name in [
            "design_getPE",
            "design_get_design_name",
            "pe_get_name",
            "bus_get_name",
            "conn_get_bus_name",
            "kivCharList_kivListSize",
            "DBTop_get_component_list",
        ]
    ]
