"""Channel objects through the module. Until the design hands out its
channels, a script only meets objects without a channel: they answer None
(14 for a setter with a result) and change nothing."""


def test_channel_objects_without_channel(run_py):
    out = run_py(
        """
        d, cpu = design_with_cpu()
        p2p, mem, fifo = k.new_chp2p(), k.new_chmem(), k.new_chfifo()
        routes = k.new_kivCharList()
        k.kivCharList_append(routes, "r1")
        k.chp2p_set_name(p2p, "c2")
        k.chmem_set_name(mem, "9x")
        print(k.chp2p_get_name(p2p), k.chp2p_get_routes(p2p), k.chp2p_add_routes(p2p, routes),
              k.chp2p_setInterface(p2p, "p", "i"))
        # A channel keeps its own design: one made by the script has none.
        refused(lambda: k.chmem_setParent(mem, d))
        print(k.chmem_getParent(mem) is not None, k.chmem_getTreeDS(mem),
              k.chmem_setInterface(mem, "p", "i"), messages(d))
        print(k.chfifo_set_size(fifo, "4"), k.chfifo_get_size(fifo))
        print(k.chfifo_set_writer(fifo, "p", "i"), k.chfifo_get_writer_pe(fifo),
              k.chfifo_get_mapping_type(fifo), k.chfifo_display_mapping_type(fifo),
              k.chfifo_set_mapping_type(fifo, None))
        print(items(k.chfifo_display_available_SMs(fifo)),
              items(k.chfifo_get_available_SMs(fifo), "kivPEList"))
        for obj, delete in [(p2p, k.delete_chp2p), (mem, k.delete_chmem), (fifo, k.delete_chfifo)]:
            delete(obj)
        """
    )
    assert out.splitlines() == [
        "None None 14 14",
        "in method 'chmem_setParent', a channel keeps its own design",
        "False None 14 []",
        "14 None",
        "14 None None None 14",
        "[] []",
    ]


def test_candidate_route(run_py):
    out = run_py(
        """
        busses, txs = k.new_kivCharList(), k.new_kivCharList()
        for name in ["b1", "b2"]:
            k.kivCharList_append(busses, name)
        k.kivCharList_append(txs, "t1")
        r = k.new_route("r1", "p1", "p2", busses, txs)
        print(k.route_print_route(r), k.route_get_route_displayname(r))
        print(items(k.route_get_busses(r)), items(k.route_get_txs(r)))
        k.route_set_route_name(r, "r 2")
        k.route_set_memory_name(r, "m")
        print(k.route_get_route_name(r), k.route_get_memory_name(r), k.route_get_src(r))
        local = k.new_route("l", "p1", "p1", "m", None, None)
        print(k.route_get_route_displayname(local))
        k.delete_route(r)
        k.delete_route(local)
        """
    )
    assert out.splitlines() == [
        "p1 b1 t1 b2 p2 p1->b1->t1->b2->p2",
        "['b1', 'b2'] ['t1']",
        "r1 m p1",
        "LOCAL ACCESS",
    ]


def test_transducer_partitions(run_py):
    out = run_py(
        """
        d = k.new_design()
        assert k.design_addTX(d, "t") == 0
        t = k.design_getTX(d, "t")
        print(k.kivPartList_kivListSize(k.tx_getPartitions(t)))
        bare = k.new_partn()
        k.partn_set_size(bare, "4")
        print(k.partn_get_name(bare), k.partn_get_size(bare))
        k.delete_partn(bare)
        """
    )
    assert out.splitlines() == ["0", "None None"]
