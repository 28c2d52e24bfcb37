"""Every route a search offers is accepted by the matching set operation:
the point-to-point and memory searches of a channel, and the FIFO search of
each mapping type. Each offered route is set on its own, on a fresh copy of
the platform, and the routes the channel then carries are read back."""
import pytest

PLATFORM = """
def platform():
    \"\"\"Two masters P (a, a2) and R (r) and the memory PE M (memory main_mem)
    as a slave on b1; transducer t between b1 and b2; Q (c, memory mem) a
    slave on b2.\"\"\"
    d = k.new_design()
    for pe, procs in [("P", ["a", "a2"]), ("Q", ["c"]), ("R", ["r"])]:
        assert k.design_addPE(d, pe, "ARM") == 0
        for p in procs:
            assert k.pe_addProc(k.design_getPE(d, pe), p) == 0
    assert k.pe_addMem(k.design_getPE(d, "Q"), "mem") == 0
    assert k.design_addPE(d, "M", "MEMORY") == 0
    for b in ["b1", "b2"]:
        assert k.design_addBus(d, b, "AMBA", "AHB") == 0
    assert k.design_addTX(d, "t", 2) == 0
    for owner, port, role, bus in [("P", "P_0", "M", "b1"), ("t", "t_if1", "MS", "b1"),
                                   ("t", "t_if2", "MS", "b2"), ("Q", "Q_0", "S", "b2"),
                                   ("R", "R_0", "M", "b1"), ("M", "M_0", "S", "b1")]:
        if k.design_getTX(d, owner) is not None:
            assert k.tx_addPort(k.design_getTX(d, owner), port) == 0
        else:
            assert k.pe_addPort(k.design_getPE(d, owner), port) == 0
        assert k.design_addConn(d, owner, port, role, bus) == 0
    return d

def each_offer(make, search, assign, carried):
    \"\"\"For every route the search offers on a fresh platform: the answer of
    assigning that route alone on another fresh platform, and what the
    channel carries then. Also the number of offers.\"\"\"
    offered = search(make())
    count = k.kivRouteList_kivListSize(offered)
    answers = []
    for i in range(count):
        d = make()
        one = k.new_kivRouteList()
        k.kivRouteList_append(one, k.kivRouteList_get(search(d), i))
        code = assign(d, one)
        answers.append((code, carried(d), messages(d) if code else []))
    return count, answers
"""

# (what is made on the platform, the search, the assignment, what the
# channel carries afterwards)
CASES = {
    "p2p across t": (
        'k.design_addChp2p(d, "ch", "P", "a", "Q", "c", "UNIDIRECTIONAL")',
        'k.design_findRoutesp2p(d, "ch")',
        'k.design_setChp2pRoute(d, "ch", l)',
        'items(k.chp2p_get_routes(k.design_getChp2p(d, "ch")))'),
    "p2p between masters": (
        'k.design_addChp2p(d, "ch", "P", "a", "R", "r", "UNIDIRECTIONAL")',
        'k.design_findRoutesp2p(d, "ch")',
        'k.design_setChp2pRoute(d, "ch", l)',
        'items(k.chp2p_get_routes(k.design_getChp2p(d, "ch")))'),
    "memory on the own bus": (
        'k.design_addChmem(d, "ch", "P", "a", "M", "main_mem", "WR")',
        'k.design_findRoutesmem(d, "ch")',
        'k.design_setChmemRoute(d, "ch", l)',
        'items(k.chmem_get_routes(k.design_getChmem(d, "ch")))'),
    "memory across t": (
        'k.design_addChmem(d, "ch", "P", "a", "Q", "mem", "RD")',
        'k.design_findRoutesmem(d, "ch")',
        'k.design_setChmemRoute(d, "ch", l)',
        'items(k.chmem_get_routes(k.design_getChmem(d, "ch")))'),
}
for mapping in (1, 2, 3, 4):
    CASES[f"fifo between masters, type {mapping}"] = (
        'k.design_add_chfifo(d, "ch", "P", "a", "R", "r")',
        f'k.design_find_routes_chfifo(d, "a", "r", k.design_get_mapping_type_ptr(d, {mapping}))',
        f'k.design_set_chfifo_route(d, "ch", l, k.design_get_mapping_type_ptr(d, {mapping}))',
        'k.chfifo_get_route_name(k.design_get_chfifo(d, "ch"))')
CASES["fifo on one PE, type 5"] = (
    'k.design_add_chfifo(d, "ch", "P", "a", "P", "a2")',
    'k.design_find_routes_chfifo(d, "a", "a2", k.design_get_mapping_type_ptr(d, 5))',
    'k.design_set_chfifo_route(d, "ch", l, k.design_get_mapping_type_ptr(d, 5))',
    'k.chfifo_get_route_name(k.design_get_chfifo(d, "ch"))')


@pytest.mark.parametrize("made, search, assign, carried", CASES.values(), ids=CASES.keys())
def test_every_offered_route_is_accepted(run_py, made, search, assign, carried):
    out = run_py(
        f"""
        def make():
            d = platform()
            assert {made} == 0
            return d
        count, answers = each_offer(make, lambda d: {search}, lambda d, l: {assign},
                                    lambda d: {carried})
        print(count)
        for code, carried, said in answers:
            print(code, carried, said)
        """,
        helpers=PLATFORM,
    )
    lines = out.splitlines()
    assert int(lines[0]) > 0, out
    for line in lines[1:]:
        assert line.startswith("0 ") and "None" not in line and line.endswith(" []"), out
