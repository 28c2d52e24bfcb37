#!/usr/bin/env python3
"""Benchmark of the design API through the Python module: builds a design of
200 PEs, each with an RTOS, two processes, a port and a memory, and prints
the seconds it took. Goal: under one second.

Run it with the module on PYTHONPATH:
  PYTHONPATH=$KIV_PROJECT_ROOT/lib/python python3 bench/api_pe_bench.py [PES]
"""
import time

import _kivxml as k
from api_bench_support import fresh_home, size_argument


def build(pes):
    d = k.new_design()
    for i in range(pes):
        name = f"pe{i}"
        assert k.design_addPE(d, name, "PROCESSOR", "SOFTCPU", False) == 0
        pe = k.design_getPE(d, name)
        assert k.pe_set_rtos(pe, True) == 0
        assert k.pe_setSchedulingPolicy(pe, "PRIORITY") == 0
        for proc in (f"{name}_a", f"{name}_b"):
            assert k.pe_addProc(pe, proc) == 0
        assert k.pe_addPort(pe, f"{name}_port") == 0
        assert k.pe_addInternalMem(pe, f"{name}_mem") == 0
        assert k.pe_setMemSize(pe, f"{name}_mem", "4096") == 0
    return d


def main():
    pes = size_argument(200)
    with fresh_home():
        start = time.perf_counter()
        d = build(pes)
        seconds = time.perf_counter() - start
        procs = k.kivCharList_kivListSize(k.design_getAllProcs(d))
        print(f"{pes} PEs, {procs} processes: {seconds:.3f} s")
        k.design_closeDesign(d)
        k.delete_design(d)


if __name__ == "__main__":
    main()
