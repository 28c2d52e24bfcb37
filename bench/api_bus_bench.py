#!/usr/bin/env python3
"""Benchmark of buses, connections and transducers through the Python
module: 4 buses bridged by 2 transducers (tx0 joins b0 and b1, tx1 joins
b1, b2 and b3), and PEs with two processes and one port each, connected to
the buses in turn as masters and slaves; prints the seconds it took. Goal:
under one second for 150 PEs.

Run it with the module on PYTHONPATH:
  PYTHONPATH=$KIV_PROJECT_ROOT/lib/python python3 bench/api_bus_bench.py [PES]
"""
import time

import _kivxml as k
from api_bench_support import fresh_home, size_argument

BUSES = ["b0", "b1", "b2", "b3"]


def build(pes):
    d = k.new_design()
    for name in BUSES:
        assert k.design_addBus(d, name, "AMBA", "AHB") == 0
    for name, ends in (("tx0", ("b0", "b1")), ("tx1", ("b1", "b2", "b3"))):
        assert k.design_addTX(d, name, len(ends)) == 0
        tx = k.design_getTX(d, name)
        for i, bus in enumerate(ends, 1):
            port = f"{name}_if{i}"
            assert k.tx_addPort(tx, port) == 0
            assert k.design_addConn(d, name, port, "MS", bus) == 0
    for i in range(pes):
        name = f"pe{i}"
        assert k.design_addPE(d, name, "PROCESSOR", "SOFTCPU", False) == 0
        pe = k.design_getPE(d, name)
        for proc in (f"{name}_a", f"{name}_b"):
            assert k.pe_addProc(pe, proc) == 0
        assert k.pe_addPort(pe, f"{name}_port") == 0
        role = "M" if i % 2 == 0 else "S"
        assert k.design_addConn(d, name, f"{name}_port", role, BUSES[i % len(BUSES)]) == 0
    return d


def main():
    pes = size_argument(150)
    with fresh_home():
        start = time.perf_counter()
        d = build(pes)
        seconds = time.perf_counter() - start
        conns = k.kivConnList_kivListSize(k.design_getConnList(d))
        print(f"{pes} PEs, {len(BUSES)} buses, {conns} connections: {seconds:.3f} s")
        k.design_closeDesign(d)
        k.delete_design(d)


if __name__ == "__main__":
    main()
