"""A seeded, bounded random walk over the design API through the module:
each step is one call with arguments drawn from a small pool of names (so
that calls meet each other's elements) and hostile texts. After every step
the walker of test_cascades checks the names a script can read and saves
the design as the next snapshot; the test checks the files afterwards.

Runs inside a scenario interpreter (the module as `k`, the helpers of
conftest's prelude, test_search's PLATFORM and test_cascades' WALKER)."""
import random

HOSTILE = ['x"y', "", "a b", "1x", "\u00e4", "x" * 300, "../up", "-rf", "$(touch PWNED)"]
PES = ["P", "Q", "R", "M", "N"]
PROCS = ["a", "a2", "c", "r", "n"]
BUSES = ["b1", "b2", "b3"]
TXS = ["t", "u"]
MEMS = ["mem", "main_mem", "m2"]
CHANNELS = ["c1", "c2", "c3"]
ROUTES = ["h1", "h2"]
OPTIONS = ["global_file", "board_type", "tlm_compile_options", "tlm_link_options",
           "tlm_sim_options", "tlm_postsim_cmd"]
PROC_VALUES = ["copts", "lopts", "aopts", "stacksize", "heapsize", "prgdatasize"]


def walk(k, d, rng, steps, check, source_dir):
    """Takes steps random calls on d; check(d) runs after each and returns
    what is wrong. Returns the log of calls and the first problems."""

    def pick(pool, hostile=0.1):
        return rng.choice(HOSTILE) if rng.random() < hostile else rng.choice(pool)

    def pe():
        return k.design_getPE(d, rng.choice(PES))

    def names(pool, most=3):
        l = k.new_kivCharList()
        kept = [pick(pool, 0.05) for _ in range(rng.randint(0, most))]
        walk.keep.append(kept)
        for n in kept:
            k.kivCharList_append(l, n)
        return l

    def some_routes(found):
        if found is None or k.kivRouteList_kivListSize(found) == 0:
            return None
        one = k.new_kivRouteList()
        k.kivRouteList_append(one, k.kivRouteList_get(found, rng.randrange(k.kivRouteList_kivListSize(found))))
        walk.keep.append(found)
        return one

    def connect():
        owner = pick(PES + TXS)
        port = owner + "_" + str(rng.randint(0, 2))
        t = k.design_getTX(d, owner)
        p = k.design_getPE(d, owner)
        if t is not None:
            k.tx_addPort(t, port)
        elif p is not None:
            k.pe_addPort(p, port)
        return k.design_addConn(d, owner, port, pick(["M", "S", "MS"]), pick(BUSES))

    def with_pe(call):
        p = pe()
        return None if p is None else call(p)

    def with_proc(call):
        p = pe()
        if p is None:
            return None
        found = k.pe_getProc(p, rng.choice(PROCS))
        return None if found is None else call(found)

    def fifo_route():
        ch = rng.choice(CHANNELS)
        c = k.design_get_chfifo(d, ch)
        if c is None:
            return None
        kind = k.design_get_mapping_type_ptr(d, rng.randint(1, 5))
        found = k.design_find_routes_chfifo(d, k.chfifo_get_writer_proc_name(c), k.chfifo_get_reader_proc_name(c), kind)
        routes = some_routes(found)
        return None if routes is None else k.design_set_chfifo_route(d, ch, routes, kind)

    def p2p_route():
        ch = rng.choice(CHANNELS)
        routes = some_routes(k.design_findRoutesp2p(d, ch)) if k.design_getChp2p(d, ch) else None
        return None if routes is None else k.design_setChp2pRoute(d, ch, routes)

    def mem_route():
        ch = rng.choice(CHANNELS)
        routes = some_routes(k.design_findRoutesmem(d, ch)) if k.design_getChmem(d, ch) else None
        return None if routes is None else k.design_setChmemRoute(d, ch, routes)

    # Deletes the design must refuse, drawn from a second generator so that
    # the walk's own steps stay those of its seed: refused, they change
    # nothing.
    side = random.Random(sum(rng.getstate()[1][:8]))

    def delete(kind, thing):
        """delete_<kind> of thing: "refused" (ValueError) or "freed"."""
        if thing is None:
            return None
        try:
            getattr(k, "delete_" + kind)(thing)
        except ValueError:
            return "refused"
        return "freed"

    def delete_twice():
        found = k.design_findRoutesp2p(d, side.choice(CHANNELS))
        delete("kivRouteList", found)
        return delete("kivRouteList", found)

    def held_proc():
        p = k.design_getPE(d, side.choice(PES))
        return None if p is None else k.pe_getProc(p, side.choice(PROCS))

    def stale_proxy():
        """A call through a proxy the script freed, once the allocator may
        have put a new object at its address: always refused."""
        kind = side.choice(["kivCharList", "kivRouteList", "range"])
        gone = getattr(k, "new_" + kind)()
        getattr(k, "delete_" + kind)(gone)
        again = getattr(k, "new_" + kind)()
        try:
            getattr(k, kind + "_kivListSize" if kind != "range" else "range_get_range")(gone)
        except ValueError:
            answer = "refused"
        else:
            answer = "ANSWERED through a freed proxy"
        getattr(k, "delete_" + kind)(again)
        return answer

    deletes = [
        lambda: delete(*side.choice([("kivPEList", k.design_getPEList(d)), ("kivBusList", k.design_getBusList(d)),
                                     ("kivRouteList", k.design_getRouteList(d))])),
        lambda: delete("route", k.design_getRoute(d, side.choice(ROUTES + ["RT_0_P_Q"]))),
        lambda: delete("proc", held_proc()),
        delete_twice,
        stale_proxy,
    ]

    source = source_dir + "/" + rng.choice(["main.c", "util.c", "gone.c"])
    steps_table = [
        lambda: k.design_addPE(d, pick(PES), rng.choice(["ARM", "ARM", "MEMORY"])),
        lambda: k.design_delPE(d, pick(PES)),
        lambda: with_pe(lambda p: k.pe_addProc(p, pick(PROCS))),
        lambda: with_pe(lambda p: k.pe_delProc(p, pick(PROCS))),
        lambda: k.design_moveProc(d, pick(PROCS), pick(PES), pick(PES)),
        lambda: with_pe(lambda p: k.pe_addMem(p, pick(MEMS))),
        lambda: with_pe(lambda p: k.pe_delMem(p, pick(MEMS))),
        lambda: with_pe(lambda p: k.pe_setMemName(p, pick(MEMS), pick(MEMS))),
        lambda: with_pe(lambda p: k.pe_setMemSize(p, pick(MEMS), pick(["1024", "0x400"]))),
        lambda: k.design_addBus(d, pick(BUSES), "AMBA", "AHB"),
        lambda: k.design_delBus(d, pick(BUSES)),
        lambda: k.design_addTX(d, pick(TXS), 2),
        lambda: k.design_delTX(d, pick(TXS)),
        connect, connect, connect,
        lambda: k.design_delConn(d, pick(PES + TXS), pick(PES + TXS) + "_" + str(rng.randint(0, 2))),
        lambda: k.design_addChp2p(d, pick(CHANNELS), pick(PES), pick(PROCS), pick(PES), pick(PROCS),
                                  rng.choice(["UNIDIRECTIONAL", "BIDIRECTIONAL"])),
        lambda: k.design_addChmem(d, pick(CHANNELS), pick(PES), pick(PROCS), pick(PES), pick(MEMS),
                                  rng.choice(["WR", "RD", "RW"])),
        lambda: k.design_add_chfifo(d, pick(CHANNELS), pick(PES), pick(PROCS), pick(PES), pick(PROCS)),
        lambda: k.design_delCh(d, pick(CHANNELS)),
        lambda: k.design_del_chfifo(d, pick(CHANNELS)),
        p2p_route, mem_route, fifo_route, p2p_route, mem_route, fifo_route,
        lambda: k.design_genRoutes(d) and 0,
        lambda: k.design_addRoute(d, pick(ROUTES), pick(PES), pick(PES), names(BUSES), names(TXS)),
        lambda: k.design_delRoute(d, pick(ROUTES + ["RT_0_P_Q", "FIFO_RT_0_P_R"])),
        lambda: getattr(k, "design_set_" + rng.choice(OPTIONS))(d, pick(["-O2", "DEVBOARD"], 0.5)),
        lambda: with_proc(lambda p: getattr(k, "proc_set_" + rng.choice(PROC_VALUES))(p, pick(["-g", "100"], 0.5))),
        lambda: with_proc(lambda p: k.proc_add_cfiles(p, names([source]))),
        lambda: with_proc(lambda p: k.proc_set_proc_name(p, pick(PROCS))),
        lambda: with_pe(lambda p: k.pe_set_name(p, pick(PES))),
    ]
    log = []
    for step in range(steps):
        index = rng.randrange(len(steps_table))
        state = rng.getstate()
        answer = steps_table[index]()
        log.append((step, index, answer))
        if side.random() < 0.2:
            log.append((step, "delete", side.choice(deletes)()))
            if log[-1][2] == "ANSWERED through a freed proxy":
                return log, [log[-1]]
        bad = check(d)
        if bad:
            return log, bad
    return log, []


walk.keep = []
