"""Designs built only through the module, each with what a script does
after the platform check has passed: save, dorvik, make, run. One table of
platforms and channels covering every channel kind and route shape the
route searches offer: point-to-point one way, back and both ways, on one
PE, across one bus and through a transducer (offered and given by name,
its far interface slave, master and slave, or master of a slave PE);
memory channels writing, reading (the reading route runs from the memory's
PE to the process's), both, and to the PE's own memory; FIFO channels held
locally, in the writer's or the reader's PE (served by a FIFO manager), in
a shared memory (with and without an address entry for it) and in a
transducer; processor and hardware PEs. Each model must run to its end
with every transfer intact (module_designs.py writes the process C). The
designs no model can serve are refused by the platform check."""
import concurrent.futures
import os
import re

import pytest

import module_designs

ONE_BUS = ([("M", "S", "b1")], ["b1"], [])
MASTER_SLAVE = [("P", "M", "b1"), ("Q", "S", "b1")]
BOTH_WAYS = [("P", "MS", "b1"), ("Q", "MS", "b1")]
BOTH_MASTERS = [("P", "M", "b1"), ("Q", "M", "b1")]
# Two buses joined by the transducer t, slave on both, the PEs masters.
THROUGH_T = ([("P", "M", "b1"), ("M", "S", "b1"), ("t", "S", "b1"), ("t", "S", "b2"),
              ("Q", "M", "b2")], ["b1", "b2"], ["t"])
# The same with t's interface on b2 connected "MS": master there as well.
THROUGH_T_FAR_MS = ([("P", "M", "b1"), ("M", "S", "b1"), ("t", "S", "b1"), ("t", "MS", "b2"),
                     ("Q", "M", "b2")], ["b1", "b2"], ["t"])

# The README's platform: t's interface on b2 master ("M") of the slave Q,
# which no search offers a route to (routes given by name; Q initiates).
THROUGH_T_TO_SLAVE = ([("P", "M", "b1"), ("M", "S", "b1"), ("t", "S", "b1"), ("t", "M", "b2"),
                       ("Q", "S", "b2")], ["b1", "b2"], ["t"])

# name: (kinds of P and Q, connections, buses, transducers, channels)
CASES = {
    "p2p_one_bus": ("cpu", "hw", MASTER_SLAVE, [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", 0)]),
    "p2p_both_ways": ("hw", "hw", BOTH_WAYS, [("p2p", "c", "P.a", "Q.b", "BIDIRECTIONAL", 0)]),
    "p2p_one_pe": ("hw", "hw", MASTER_SLAVE,
                   [("p2p", "c", "P.a", "P.a2", "UNIDIRECTIONAL", ("pair", 0))]),
    "mem_read": ("hw", "cpu", MASTER_SLAVE, [("mem", "m", "P.a", "M.main_mem", "RD", 0)]),
    "mem_read_write": ("hw", "hw", MASTER_SLAVE, [("mem", "m", "P.a", "M.main_mem", "RW", 0)]),
    "mem_own": ("cpu", "hw", MASTER_SLAVE, [("mem", "m", "P.a", "P.scratch", "RW", 0)]),
    "fifo_local": ("hw", "hw", MASTER_SLAVE, [("fifo", "f", "P.a", "P.a2", 5, 0)]),
    "fifo_writer_pe": ("hw", "hw", MASTER_SLAVE, [("fifo", "f", "P.a", "Q.b", 1, 0)]),
    "fifo_reader_pe": ("hw", "hw", BOTH_WAYS, [("fifo", "f", "P.a", "Q.b", 2, 0)]),
    "fifo_shared_memory": ("hw", "hw", BOTH_WAYS, [("fifo", "f", "P.a", "Q.b", 3, 0)]),
    # No address entry on the bus between two masters: the FIFOs lie one
    # after the other from the start of the memory's window.
    "fifo_shared_memory_masters": ("hw", "cpu", BOTH_MASTERS, [("fifo", "f", "P.a", "Q.b", 3, 0),
                                                                ("fifo", "fg", "P.a", "Q.b", 3, 0)]),
    "tx_p2p": ("hw", "hw", THROUGH_T, [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", 0)]),
    "tx_p2p_named": ("hw", "hw", THROUGH_T,
                     [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", ("named", ["b1", "b2"], ["t"]))]),
    "tx_p2p_far_ms": ("hw", "hw", THROUGH_T_FAR_MS,
                      [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", 0),
                       ("p2p", "d", "Q.b", "P.a", "UNIDIRECTIONAL", 0)]),
    "tx_p2p_to_slave": ("cpu", "hw", THROUGH_T_TO_SLAVE,
                        [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", ("named", ["b1", "b2"], ["t"])),
                         ("p2p", "d", "Q.b", "P.a", "UNIDIRECTIONAL", ("named", ["b2", "b1"], ["t"]))]),
    "tx_fifo": ("hw", "hw", THROUGH_T, [("fifo", "f", "P.a", "Q.b", 4, 0)]),
    "tx_mixed": ("cpu", "hw", THROUGH_T, [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", 0),
                                          ("p2p", "d", "Q.b", "P.a", "UNIDIRECTIONAL", 0),
                                          ("mem", "m", "P.a", "M.main_mem", "WR", 0)]),
}

# Designs the platform check refuses, with the line it gives (and the
# settings that make the fault): a FIFO in the writer's or the reader's PE,
# between two masters, whose FIFO manager no transfer can reach; one whose
# packets are smaller than the FIFO manager's request word.
REFUSED = {
    "fifo_writer_pe_packet_1": ("hw", "hw", MASTER_SLAVE, [("fifo", "f", "P.a", "Q.b", 1, 0)],
                                "Packet size below 4, the size of a FIFO manager's request word, in: f in bus: b1",
                                {"packet_size": "1"}),
    "fifo_writer_pe_masters": ("hw", "cpu", BOTH_MASTERS, [("fifo", "f", "P.a", "Q.b", 1, 0)],
                               "FIFO manager cannot be reached in: f in bus: b1 (both PEs are masters)"),
    "fifo_reader_pe_masters": ("cpu", "hw", BOTH_MASTERS, [("fifo", "f", "P.a", "Q.b", 2, 0)],
                               "FIFO manager cannot be reached in: f in bus: b1 (both PEs are masters)"),
}


def recipe(name):
    p, q, conns, channels = CASES[name] if name in CASES else REFUSED[name][:4]
    settings = REFUSED[name][5] if name in REFUSED and len(REFUSED[name]) > 5 else {}
    if isinstance(conns, tuple):
        conns, buses, txs = conns
    else:
        extra, buses, txs = ONE_BUS
        conns = conns + extra
    return dict({"name": name, "pes": [("P", p), ("Q", q), ("M", "mem")], "buses": buses,
                 "txs": txs, "conns": conns, "channels": channels}, **settings)


@pytest.fixture(scope="module")
def work(tmp_path_factory):
    """The folder of every case's design and model."""
    return tmp_path_factory.mktemp("generated")


@pytest.fixture(scope="module")
def outcomes(work):
    """Every case generated, built and run, three at a time."""
    module_env = {"PYTHONPATH": os.environ["KIVXML_MODULE_DIR"], "PYTHONDONTWRITEBYTECODE": "1"}
    if os.environ.get("KIVXML_PRELOAD"):
        module_env.update(LD_PRELOAD=os.environ["KIVXML_PRELOAD"], ASAN_OPTIONS="detect_leaks=0")
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        runs = {name: pool.submit(module_designs.generate, recipe(name), str(work / name),
                                  os.environ["KIV_DORVIK"], os.environ["KIV_DB"], True, module_env)
                for name in list(CASES) + list(REFUSED)}
        return {name: run.result() for name, run in runs.items()}


def shared_memory_fifo_windows(header):
    """{FIFO: (first, last address)} of each shared-memory FIFO in a model's
    incs/tlm.h: its lock byte, positions and ring, fifo_size bytes."""
    sizes = dict(re.findall(r"^#define SIZE_(\w+)_fifo\t\(unsigned int\) (\d+)-9$", header, re.M))
    locks = dict(re.findall(r"^#define ADDR_(\w+)_fifo_testandset\t\(unsigned int\)\t(0x[0-9a-f]+)$",
                            header, re.M))
    assert set(sizes) <= set(locks), header
    return {ch: (int(locks[ch], 16), int(locks[ch], 16) + int(sizes[ch]) - 1) for ch in sizes}


@pytest.mark.parametrize("name", CASES)
def test_checked_design_generates_builds_and_runs(outcomes, work, name):
    step, printed = outcomes[name]
    assert step == "ok", printed
    # The shared-memory FIFOs of these designs all lie in M's memory: no
    # two overlap.
    header = (work / name / f"{name}_functional_TLM" / "incs" / "tlm.h").read_text()
    windows = sorted(shared_memory_fifo_windows(header).values())
    assert all(before[1] < after[0] for before, after in zip(windows, windows[1:])), header
    processes = {end.split(".")[1] for row in CASES[name][3] for end in row[2:4]
                 if not end.startswith("M.") and not end.endswith(".scratch")}
    lines = printed.splitlines()
    for process in processes:
        assert f"{process}: done" in lines, printed
    transfers = [line for line in lines if line.endswith(" wrong") or line.endswith(": read")]
    assert transfers and all(not line.endswith(" wrong") or line.endswith(": 0 wrong")
                             for line in transfers), printed
    assert "refused" not in printed, printed


@pytest.mark.parametrize("name", REFUSED)
def test_check_refuses_design_no_model_can_serve(outcomes, name):
    step, printed = outcomes[name]
    assert (step, printed) == ("check", REFUSED[name][4])


def test_timed_check_names_a_fifo_manager_on_a_processor(tmp_path):
    """A FIFO held in the writer's PE, a processor: the timed model has no
    place for its FIFO manager, and the timed check says so (the untimed one
    does not)."""
    import json
    import subprocess
    import sys
    recipe = {"name": "fifo_manager_on_cpu", "pes": [("P", "cpu"), ("Q", "hw"), ("M", "mem")],
              "buses": ["b1"], "txs": [], "conns": MASTER_SLAVE + ONE_BUS[0],
              "channels": [("fifo", "f", "P.a", "Q.b", 1, 0)]}
    script = ("import json, sys; sys.path.insert(0, %r); import module_designs, _kivxml as k\n"
              "print(json.dumps(module_designs.build(k, json.loads(sys.argv[1]), %r)))\n"
              % (os.path.dirname(os.path.abspath(module_designs.__file__)), str(tmp_path)))
    env = dict(os.environ, HOME=str(tmp_path), PYTHONPATH=os.environ["KIVXML_MODULE_DIR"],
               PYTHONDONTWRITEBYTECODE="1", KIV_DB_ROOT=os.environ["KIV_DB"])
    if os.environ.get("KIVXML_PRELOAD"):
        env.update(LD_PRELOAD=os.environ["KIVXML_PRELOAD"], ASAN_OPTIONS="detect_leaks=0")
    built = subprocess.run([sys.executable, "-c", script, json.dumps(recipe)], cwd=tmp_path,
                           env=env, capture_output=True, text=True, timeout=600)
    assert built.returncode == 0, built.stdout + built.stderr
    result, found, failed, timed = json.loads(built.stdout.splitlines()[-1])
    assert (result, failed) == (0, None), (found, failed)
    assert timed == ["FIFO manager on a processor has no place in the timed model: f on PE: P"]
