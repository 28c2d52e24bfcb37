#!/usr/bin/env python3
"""Benchmark of the design files through the Python module: a design of
PEs with two processes each, every process with a C file of its own, built
through the API; prints the seconds of saveToDisk, loadFromDisk,
exportDesign and checkPlatform. Goal: save plus load under one second for
100 PEs.

Run it with the module on PYTHONPATH:
  PYTHONPATH=$KIV_PROJECT_ROOT/lib/python python3 bench/api_files_bench.py [PES]
"""
import os
import time

import _kivxml as k
from api_bench_support import chars, fresh_home, size_argument


def build(pes, sources):
    d = k.new_design()
    for i in range(pes):
        assert k.design_addPE(d, f"pe{i}", "PROCESSOR", "SOFTCPU", False) == 0
        pe = k.design_getPE(d, f"pe{i}")
        for j in range(2):
            name = f"p{i}_{j}"
            path = os.path.join(sources, name + ".c")
            with open(path, "w") as source:
                source.write(f"int {name}(void) {{ return {i * 2 + j}; }}\n")
            assert k.pe_addProc(pe, name) == 0
            assert k.proc_add_cfiles(k.pe_getProc(pe, name), chars(path)) == 0
    return d


def timed(what, call):
    start = time.perf_counter()
    result = call()
    seconds = time.perf_counter() - start
    print(f"{what}: {seconds:.3f} s")
    return result, seconds


def main():
    pes = size_argument(100)
    with fresh_home() as home:
        sources = os.path.join(home, "src")
        os.mkdir(sources)
        d = build(pes, sources)
        path = os.path.join(home, "bench.vyt")
        print(f"{pes} PEs, {2 * pes} processes")
        result, save = timed("save", lambda: k.design_saveToDisk(d, path))
        assert result == 0, result
        loaded = k.new_design()
        result, load = timed("load", lambda: k.design_loadFromDisk(loaded, path))
        assert result == 0, result
        result, _ = timed("export", lambda: k.design_exportDesign(loaded, os.path.join(home, "bench.tbz")))
        assert result == 0, result
        timed("checkPlatform", lambda: k.design_checkPlatform(loaded, k.KIV_TLM_TIMED))
        print(f"save + load: {save + load:.3f} s")
        k.delete_design(loaded)
        k.delete_design(d)


if __name__ == "__main__":
    main()
