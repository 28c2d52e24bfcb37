#!/usr/bin/env python3
"""Benchmark of channels and routes through the Python module: two buses
joined by a transducer, a writer PE on the first and a reader PE on the
second, and point-to-point channels between their processes, each with a
route of its own through the transducer; prints the seconds it took. Goal:
under one second for 150 channels.

Run it with the module on PYTHONPATH:
  PYTHONPATH=$KIV_PROJECT_ROOT/lib/python python3 bench/api_channel_bench.py [CHANNELS]
"""
import time

import _kivxml as k
from api_bench_support import chars, fresh_home, size_argument

# The route objects stay alive as long as the design that holds them.
made_routes = []


def build(channels):
    d = k.new_design()
    for bus in ("b0", "b1"):
        assert k.design_addBus(d, bus, "AMBA", "AHB") == 0
    assert k.design_addTX(d, "T", 2) == 0
    t = k.design_getTX(d, "T")
    for pe, bus, role in (("W", "b0", "M"), ("R", "b1", "S")):
        assert k.design_addPE(d, pe, "PROCESSOR", "SOFTCPU", False) == 0
        assert k.pe_addPort(k.design_getPE(d, pe), pe + "_port") == 0
        assert k.design_addConn(d, pe, pe + "_port", role, bus) == 0
    for port, bus, role in (("T_if1", "b0", "S"), ("T_if2", "b1", "M")):
        assert k.tx_addPort(t, port) == 0
        assert k.design_addConn(d, "T", port, role, bus) == 0
    w, r = k.design_getPE(d, "W"), k.design_getPE(d, "R")
    for i in range(channels):
        assert k.pe_addProc(w, f"w{i}") == 0
        assert k.pe_addProc(r, f"r{i}") == 0
    start = time.perf_counter()
    for i in range(channels):
        ch = f"c{i}"
        assert k.design_addChp2p(d, ch, "W", f"w{i}", "R", f"r{i}", k.KIV_UNIDIRECTIONAL) == 0
        route = k.new_route(f"route{i}", "W", "R", chars("b0", "b1"), chars("T"))
        made_routes.append(route)
        routes = k.new_kivRouteList()
        k.kivRouteList_append(routes, route)
        assert k.design_setChp2pRoute(d, ch, routes) == 0
    return d, time.perf_counter() - start


def main():
    channels = size_argument(150)
    with fresh_home():
        d, seconds = build(channels)
        routes = k.kivRouteList_kivListSize(k.design_getRouteList(d))
        print(f"{channels} channels routed through a transducer, {routes} routes: {seconds:.3f} s")
        k.design_closeDesign(d)
        k.delete_design(d)


if __name__ == "__main__":
    main()
