"""Every method of the module's table is called by a test that checks what
it did. The script check lists the methods no test file names; the ones
still without a test of their own are in NOT_CALLED_YET, which may only
shrink. The tables below check the effects of methods that were called by
no test before."""
import ast
import pathlib
import re

import pytest

from test_search import PLATFORM

HERE = pathlib.Path(__file__).resolve().parent

# Methods no test calls yet, by their module name.
NOT_CALLED_YET = set()


def method_table():
    tree = ast.parse((HERE / "test_method_table.py").read_text())
    for node in tree.body:
        if isinstance(node, ast.Assign) and getattr(node.targets[0], "id", "") == "METHODS":
            return ast.literal_eval(node.value)
    raise AssertionError("test_method_table.py has no METHODS")


def test_every_method_is_called_by_a_test():
    # The None and deleted-object tables call methods only to see them
    # refuse, which checks no effect.
    refusals_only = {"test_method_table.py", "test_none_arguments.py", "test_deleted_objects.py"}
    text = "".join(p.read_text() for p in HERE.glob("*.py") if p.name not in refusals_only)
    # The list below names methods without calling them.
    text = re.sub(r"NOT_CALLED_YET = \{.*?\n\}\n", "", text, flags=re.S)
    uncalled = {f"{cls}_{m}" for cls, methods in method_table().items() for m in methods
                if not re.search(r"\b" + re.escape(f"{cls}_{m}") + r"\b", text)}
    # Taking a name out of NOT_CALLED_YET needs a test that calls it.
    assert uncalled - NOT_CALLED_YET == set()
    assert NOT_CALLED_YET - uncalled == set(), "called now: take them out of NOT_CALLED_YET"


CHANNELS = """
def with_channels():
    d = platform()
    assert k.design_addChp2p(d, "cp", "P", "a", "Q", "c", "UNIDIRECTIONAL") == 0
    assert k.design_addChmem(d, "cm", "P", "a", "Q", "mem", "WR") == 0
    assert k.design_add_chfifo(d, "cf", "P", "a", "R", "r") == 0
    return d

def all_channels(d):
    return ([k.chp2p_get_name(c) for c in items(k.design_getChp2pList(d), "kivChp2pList")],
            [k.chmem_get_name(c) for c in items(k.design_getChmemList(d), "kivChmemList")],
            [k.chfifo_get_name(c) for c in items(k.design_get_chfifo_list(d), "kivChfifoList")])

def route_names(d):
    return sorted(k.route_get_route_name(r) for r in items(k.design_getRouteList(d), "kivRouteList"))
"""


def test_deleting_each_kind_of_channel(run_py):
    out = run_py(
        """
        d = with_channels()
        # Each deletion takes its own kind only.
        print(k.design_delChmem(d, "cp"), k.design_delChmem(d, "cm"), all_channels(d))
        print(k.design_del_chfifo(d, "cm"), k.design_del_chfifo(d, "cf"), all_channels(d))
        print(k.design_delChp2p(d, "cp"), all_channels(d))
        """,
        helpers=PLATFORM + CHANNELS,
    )
    assert out.splitlines() == [
        "19 0 (['cp'], [], ['cf'])",
        "19 0 (['cp'], [], [])",
        "0 ([], [], [])",
    ]


@pytest.mark.parametrize("set_route, unset, carried", [
    ('k.design_setChp2pRoute(d, "cp", k.design_findRoutesp2p(d, "cp"))',
     'k.design_unSetChp2pRoute(d, "cp", k.chp2p_get_routes(c))', 'items(k.chp2p_get_routes(c))'),
    ('k.design_setChp2pRoute(d, "cp", k.design_findRoutesp2p(d, "cp"))',
     'k.design_unset_chp2p_route(d, "cp")', 'items(k.chp2p_get_routes(c))'),
    ('k.design_setChmemRoute(d, "cm", k.design_findRoutesmem(d, "cm"))',
     'k.design_unSetChmemRoute(d, "cm", k.chmem_get_routes(c))', 'items(k.chmem_get_routes(c))'),
    ('k.design_setChmemRoute(d, "cm", k.design_findRoutesmem(d, "cm"))',
     'k.design_unset_chmem_route(d, "cm")', 'items(k.chmem_get_routes(c))'),
    ('k.design_set_chfifo_route(d, "cf", k.design_find_routes_chfifo(d, "a", "r", four), four)',
     'k.design_un_set_chfifo_route(d, "cf", chars(k.chfifo_get_route_name(c)))',
     '(k.chfifo_get_route_name(c) or "").split()'),
])
def test_unsetting_a_route_takes_it_out(run_py, set_route, unset, carried):
    out = run_py(
        f"""
        d = with_channels()
        four = k.design_get_mapping_type_ptr(d, 4)
        c = {{"cp": k.design_getChp2p(d, "cp"), "cm": k.design_getChmem(d, "cm"),
              "cf": k.design_get_chfifo(d, "cf")}}[{set_route.split('"')[1]!r}]
        print({set_route}, len({carried} or []), len(route_names(d)))
        print({unset}, {carried} or None, route_names(d))
        """,
        helpers=PLATFORM + CHANNELS,
    )
    assert out.splitlines() == ["0 1 1", "0 None []"]


def test_round_trips(run_py):
    out = run_py(
        """
        d = with_channels()
        P = k.design_getPE(d, "P")
        a = k.pe_getProc(P, "a")
        b1 = k.design_getBus(d, "b1")
        t = k.design_getTX(d, "t")
        cm = k.design_getChmem(d, "cm")
        cf = k.design_get_chfifo(d, "cf")
        for obj, setter, getter, value in [
                (d, k.design_set_global_file, k.design_get_global_file, "value of global_file"),
                (d, k.design_set_board_type, k.design_get_board_type, "value of board_type"),
                (d, k.design_set_tlm_compile_options, k.design_get_tlm_compile_options, "-Dvalue_of_tlm_compile_options"),
                (d, k.design_set_tlm_link_options, k.design_get_tlm_link_options, "-lvalue_of_tlm_link_options"),
                (d, k.design_set_tlm_sim_options, k.design_get_tlm_sim_options, "value of tlm_sim_options"),
                (d, k.design_set_tlm_postsim_cmd, k.design_get_tlm_postsim_cmd, "value of tlm_postsim_cmd"),
                (P, k.pe_set_IPname, k.pe_get_IPname, "ip_core"),
                (P, k.pe_set_SynthOpt, k.pe_get_SynthOpt, "-O1"),
                (P, k.pe_set_icachesize, k.pe_get_icachesize, "32"),
                (P, k.pe_set_dcachesize, k.pe_get_dcachesize, "16"),
                (P, k.pe_set_synthesis_tool, k.pe_get_synthesis_tool, "syn"),
                (P, k.pe_set_implementation_type, k.pe_get_implementation_type, "SW"),
                (P, k.pe_set_ypos, k.pe_get_ypos, 7),
                (a, k.proc_set_prgdatasize, k.proc_get_prgdatasize, "100"),
                (a, k.proc_set_stacksize, k.proc_get_stacksize, "200"),
                (a, k.proc_set_heapsize, k.proc_get_heapsize, "300"),
                (a, k.proc_set_lopts, k.proc_get_lopts, "-lm"),
                (a, k.proc_set_aopts, k.proc_get_aopts, "-g"),
                (b1, k.bus_set_xpos, k.bus_get_xpos, 5),
                (b1, k.bus_set_ypos, k.bus_get_ypos, 6),
                (t, k.tx_set_xpos, k.tx_get_xpos, 8),
                (t, k.tx_set_ypos, k.tx_get_ypos, 9),
                (cf, k.chfifo_set_writer_bus, k.chfifo_get_writer_bus, "b1"),
                (cf, k.chfifo_set_reader_bus, k.chfifo_get_reader_bus, "b1"),
                (cf, k.chfifo_set_low_address, k.chfifo_get_low_address, "0x10"),
                (cf, k.chfifo_set_high_address, k.chfifo_get_high_address, "0x20"),
                ]:
            setter(obj, value)
            got = getter(obj)
            print(getter.__name__, got == value or got)
        print(k.tx_set_xy(t, 3, 4), k.tx_get_xy(t))
        k.chmem_setLowAddr(cm, "0x100"); k.chmem_setHighAddr(cm, "0x1ff")
        print(k.chmem_getLowAddr(cm), k.chmem_getHighAddr(cm), k.chmem_get_direction(cm),
              k.chp2p_get_direction(k.design_getChp2p(d, "cp")))
        print([k.tx_get_tx_name(x) for x in items(k.design_getTXList(d), "kivTxList")],
              items(k.design_getNewChannelName(d, "n", "BIDIRECTIONAL")),
              items(k.design_getNewChannelName(d, "n", "RW")))
        """,
        helpers=PLATFORM + CHANNELS,
    )
    lines = out.splitlines()
    assert all(line.endswith(" True") for line in lines[:26]), out
    assert lines[26:] == [
        "0 [0, 3, 4]",
        "0x100 0x1ff WR UNIDIRECTIONAL",
        "['t'] ['n_F', 'n_B'] ['n_R', 'n_W']",
    ]


def test_deleting_header_and_v_files(run_py, tmp_path):
    where = str(tmp_path)
    out = run_py(
        f"""
        for name in ("x.h", "y.h", "m.v"):
            open({where!r} + "/" + name, "w").close()
        d, cpu = design_with_cpu()
        assert k.pe_addProc(cpu, "p") == 0
        p = k.pe_getProc(cpu, "p")
        assert k.proc_add_hfiles(p, chars({where!r} + "/x.h", {where!r} + "/y.h")) == 0
        assert k.proc_add_vfiles(p, chars({where!r} + "/m.v")) == 0
        print(k.proc_del_hfiles(p, chars("x.h")), items(k.proc_get_hfiles(p)),
              sorted(os.listdir(os.getcwd() + "/cpu/p/h_files")))
        print(k.proc_del_vfiles(p, chars("m.v")), items(k.proc_get_vfiles(p)),
              sorted(os.listdir(os.getcwd() + "/cpu/p/v_files")))
        """,
    )
    assert out.splitlines() == ["0 ['y.h'] ['y.h']", "0 None []"]


def test_a_route_through_a_memory_keeps_its_ends(run_py):
    out = run_py(
        """
        d = platform()
        print(k.design_addRoute(d, "mr", "P", "Q", chars("b1", "b2"), chars("t"), "mem"))
        r = k.design_getRoute(d, "mr")
        print(k.route_get_src(r), k.route_get_dest(r), k.route_get_memory_name(r),
              items(k.route_get_busses(r)), items(k.route_get_txs(r)))
        """,
        helpers=PLATFORM,
    )
    assert out.splitlines() == ["0", "P Q mem ['b1', 'b2'] ['t']"]
