"""Route search and FIFO mappings through the module: candidates come back
as a list of route objects the script owns, None where the search answers
null, and the search's messages on standard output."""

PLATFORM = """
def platform():
    \"\"\"P (processes a, a2) a master on b1, transducer t "MS" on b1 and b2,
    Q (process c, memory mem) a slave on b2, R (process r) a master on b1.\"\"\"
    d = k.new_design()
    for pe, procs in [("P", ["a", "a2"]), ("Q", ["c"]), ("R", ["r"])]:
        assert k.design_addPE(d, pe, "ARM") == 0
        for p in procs:
            assert k.pe_addProc(k.design_getPE(d, pe), p) == 0
    assert k.pe_addMem(k.design_getPE(d, "Q"), "mem") == 0
    for b in ["b1", "b2"]:
        assert k.design_addBus(d, b, "AMBA", "AHB") == 0
    assert k.design_addTX(d, "t", 2) == 0
    for owner, port, role, bus in [("P", "P_0", "M", "b1"), ("t", "t_if1", "MS", "b1"),
                                   ("t", "t_if2", "MS", "b2"), ("Q", "Q_0", "S", "b2"),
                                   ("R", "R_0", "M", "b1")]:
        if k.design_getTX(d, owner) is not None:
            assert k.tx_addPort(k.design_getTX(d, owner), port) == 0
        else:
            assert k.pe_addPort(k.design_getPE(d, owner), port) == 0
        assert k.design_addConn(d, owner, port, role, bus) == 0
    return d

def shown(routes):
    \"\"\"Each route as "name src>dest buses/txs", the routes and list freed.\"\"\"
    if routes is None:
        return None
    out = []
    for r in items(routes, "kivRouteList"):
        out.append("%s %s>%s %s" % (k.route_get_route_name(r), k.route_get_src(r),
                                    k.route_get_dest(r), k.route_print_route(r)))
        k.delete_route(r)
    return out
"""


def test_point_to_point_and_memory_searches(run_py):
    out = run_py(
        """
        d = platform()
        print(shown(k.design_findRoutesp2p(d, "a", "c")))
        print(shown(k.design_findRoutesp2p(d, None, "c")))
        # Two masters on b1: through t's connection to b1 instead.
        print(shown(k.design_findRoutesp2p(d, "a", "r")))
        print(shown(k.design_findRoutesp2p(d, "no_channel")))
        print(shown(k.design_findRoutesmem(d, "a", "mem", 0)))
        print(shown(k.design_findRoutesmem(d, "mem", "a")))
        print(shown(k.design_findRoutesmem(d, "ghost", "nothing")))
        print(shown(k.design_findRoutesmem(d, "no_channel")))
        """,
        helpers=PLATFORM,
    )
    assert out.splitlines() == [
        "['RT_0_P_Q P>Q P b1 t b2 Q']",
        "['RT_0_P_Q P>Q P b1 t b2 Q', 'RT_0_P_Q P>Q P b1 t b2 Q', 'RT_0_R_Q R>Q R b1 t b2 Q']",
        "['RT_0_P_R P>R P b1 t b1 R']",
        "None",
        "['RT_0_P_Q P>Q P b1 t b2 Q', 'RT_0_Q_P Q>P Q b2 t b1 P']",
        "['RT_0_Q_P Q>P Q b2 t b1 P']",
        "ERROR: findRoutesmem",
        "None",
        "None",
    ]


def test_fifo_mapping_types_and_routes(run_py):
    out = run_py(
        """
        d = platform()
        def types(w, r):
            l = k.design_display_chfifo_mapping_types(d, w, r)
            return [k.kivIntList_get(l, i) for i in range(k.kivIntList_kivListSize(l))]
        local = types("a", "a2")
        print(len(local), shown(k.design_find_routes_chfifo(d, "a", "a2", local[0])))
        offered = types("a", "r")
        print(len(offered), shown(k.design_find_routes_chfifo(d, "a", "r", offered[0])))
        print(types("a", "ghost"), shown(k.design_find_routes_chfifo(d, "a", "r", None)))
        """,
        helpers=PLATFORM,
    )
    assert out.splitlines() == [
        "1 ['FIFO_RT_0_P_P P>P P P']",
        # Shared memory finds no memory on b1; the transducer route remains.
        "1 ['RT_0_P_R P>R P b1 t b1 R']",
        "[] None",
    ]


def test_generation_twice(run_py):
    out = run_py(
        """
        d = platform()
        routes = k.design_genRoutes(d)
        print(k.kivRouteList_kivListSize(routes), items(k.chp2p_get_routes(k.design_getChp2p(d, "CH_r_c"))))
        k.design_genRoutes(d)
        print(k.kivRouteList_kivListSize(k.design_getRouteList(d)),
              k.kivChp2pList_kivListSize(k.design_getChp2pList(d)))
        """,
        helpers=PLATFORM,
    )
    # Ten ordered pairs on different PEs reach each other; R to Q takes
    # index 1, which Q to R left free.
    assert out.splitlines() == ["10 ['RT_1_R_Q']", "10 10"]
