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
        k.chmem_setParent(mem, d)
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
        "True None 14 []",
        "14 None",
        "14 None None None 14",
        "[] []",
    ]
