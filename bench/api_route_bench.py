#!/usr/bin/env python3
"""Benchmark of route generation through the Python module: 7 buses chained
by 6 transducers ("MS" on both of their buses), a master and a slave PE with
one process each on every bus, then genRoutes, which routes a channel for
every ordered pair of processes that reach each other (140 with 7 buses).
Prints the seconds of building and of genRoutes; goal: under one second
together.

Run it with the module on PYTHONPATH:
  PYTHONPATH=$KIV_PROJECT_ROOT/lib/python python3 bench/api_route_bench.py [BUSES]
"""
import time

import _kivxml as k
from api_bench_support import fresh_home, size_argument


def build(buses):
    d = k.new_design()
    for b in range(buses):
        assert k.design_addBus(d, f"b{b}", "AMBA", "AHB") == 0
    for t in range(buses - 1):
        name = f"t{t}"
        assert k.design_addTX(d, name, 2) == 0
        tx = k.design_getTX(d, name)
        for i, bus in enumerate((f"b{t}", f"b{t + 1}"), 1):
            port = f"{name}_if{i}"
            assert k.tx_addPort(tx, port) == 0
            assert k.design_addConn(d, name, port, "MS", bus) == 0
    for b in range(buses):
        for role in ("M", "S"):
            name = f"pe_{role}{b}"
            assert k.design_addPE(d, name, "PROCESSOR", "SOFTCPU", False) == 0
            pe = k.design_getPE(d, name)
            assert k.pe_addProc(pe, f"p_{role}{b}") == 0
            assert k.pe_addPort(pe, f"{name}_port") == 0
            assert k.design_addConn(d, name, f"{name}_port", role, f"b{b}") == 0
    return d


def main():
    buses = size_argument(7)
    with fresh_home():
        start = time.perf_counter()
        d = build(buses)
        built = time.perf_counter()
        routes = k.design_genRoutes(d)
        generated = time.perf_counter()
        channels = k.kivChp2pList_kivListSize(k.design_getChp2pList(d))
        print(f"{buses} buses, {channels} channels, {k.kivRouteList_kivListSize(routes)} routes: "
              f"building {built - start:.3f} s, genRoutes {generated - built:.3f} s")
        k.design_closeDesign(d)
        k.delete_design(d)


if __name__ == "__main__":
    main()
