"""How many designs built only through _kivxml, passing its platform check,
the generator refuses. Builds every combination of platform, channel kind
and route the route searches offer (tests/kivxml/module_designs.py builds
each), and the channels between a processor and a hardware PE on one bus
again with each bus policy, synchronisation type and RTOS policy the
module's constants offer (and one point-to-point and one FIFO channel
with every other spelling the setters take of the bus policy, the packets,
the RTOS type, time slice and policy), and processors of category and
type pairs the database has no model for; runs checkPlatform, saves, runs
dorvik; with
--make also builds and runs every model. With --install PREFIX (an
installation: velmar, dorvik, the LLVM tools, the RTOS model) the designs
with a processor that pass the timed check as well take the timed road:
velmar estimates them and builds the timed model, which runs; the seconds
velmar takes are summed. Prints one line per design that fails a step and
the counts.

    api_generate_bench.py --dorvik DORVIK --db DB_ROOT [--make] [--install PREFIX]
                          [-j N] [--keep DIR]

The module comes from PYTHONPATH. Not run in CI: it builds many models.
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "kivxml"))
import module_designs  # noqa: E402

# Platforms: (name, pes, buses, txs, conns). The processes a, b run on P and
# Q; M is a memory PE.
PLATFORMS = {
    # One bus: P master, Q slave, M slave.
    "bus_ms": ([("P", "{p}"), ("Q", "{q}"), ("M", "mem")], ["b1"], [],
               [("P", "M", "b1"), ("Q", "S", "b1"), ("M", "S", "b1")]),
    # One bus, both masters and slaves.
    "bus_msms": ([("P", "{p}"), ("Q", "{q}"), ("M", "mem")], ["b1"], [],
                 [("P", "MS", "b1"), ("Q", "MS", "b1"), ("M", "S", "b1")]),
    # Two buses joined by the transducer t, slave on both (the README's roles).
    "tx_s": ([("P", "{p}"), ("Q", "{q}"), ("M", "mem")], ["b1", "b2"], ["t"],
             [("P", "M", "b1"), ("M", "S", "b1"), ("t", "S", "b1"), ("t", "S", "b2"),
              ("Q", "M", "b2")]),
    # Two buses joined by t, connected MS on the far side.
    "tx_ms": ([("P", "{p}"), ("Q", "{q}"), ("M", "mem")], ["b1", "b2"], ["t"],
              [("P", "M", "b1"), ("M", "S", "b1"), ("t", "S", "b1"), ("t", "MS", "b2"),
               ("Q", "S", "b2")]),
    # The README's roles: t master-slave on b1 and master on b2, Q a slave.
    "tx_readme": ([("P", "{p}"), ("Q", "{q}"), ("M", "mem")], ["b1", "b2"], ["t"],
                  [("P", "M", "b1"), ("M", "S", "b1"), ("t", "MS", "b1"), ("t", "M", "b2"),
                   ("Q", "S", "b2")]),
    # One bus, both PEs masters.
    "bus_mm": ([("P", "{p}"), ("Q", "{q}"), ("M", "mem")], ["b1"], [],
               [("P", "M", "b1"), ("Q", "M", "b1"), ("M", "S", "b1")]),
    # Two buses joined by t, the far PE a slave.
    "tx_far_slave": ([("P", "{p}"), ("Q", "{q}"), ("M", "mem")], ["b1", "b2"], ["t"],
                     [("P", "M", "b1"), ("M", "S", "b1"), ("t", "S", "b1"), ("t", "M", "b2"),
                      ("Q", "S", "b2")]),
}

# Channels: (name, platforms it applies to, [channel rows], route choices).
def channels(platform):
    across = platform.startswith("tx")
    rows = [
        ("p2p", [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", 0)]),
        ("p2p_back", [("p2p", "c", "Q.b", "P.a", "UNIDIRECTIONAL", 0)]),
        ("p2p_bidir", [("p2p", "c", "P.a", "Q.b", "BIDIRECTIONAL", 0)]),
        ("p2p_named", [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL",
                        ("named", ["b1", "b2"], ["t"]) if across else ("named", ["b1"], []))]),
        ("p2p_local", [("p2p", "c", "P.a", "P.a2", "UNIDIRECTIONAL", ("pair", 0))]),
        ("mem_wr", [("mem", "m", "P.a", "M.main_mem", "WR", 0)]),
        ("mem_rd", [("mem", "m", "P.a", "M.main_mem", "RD", 0)]),
        ("mem_rw", [("mem", "m", "P.a", "M.main_mem", "RW", 0)]),
        ("mem_own", [("mem", "m", "P.a", "P.scratch", "RW", 0)]),
        ("fifo_local", [("fifo", "f", "P.a", "P.a2", 5, 0)]),
    ]
    if not across:
        rows += [
            ("mem_named_rd", [("mem", "m", "P.a", "M.main_mem", "RD", ("named", ["b1"], []))]),
            ("fifo_writer", [("fifo", "f", "P.a", "Q.b", 1, 0)]),
            ("fifo_reader", [("fifo", "f", "P.a", "Q.b", 2, 0)]),
            ("fifo_writer_back", [("fifo", "f", "Q.b", "P.a", 1, 0)]),
        ]
        if platform in ("bus_msms", "bus_mm"):
            rows.append(("fifo_sm", [("fifo", "f", "P.a", "Q.b", 3, 0)]))
    else:
        rows += [
            ("fifo_tx", [("fifo", "f", "P.a", "Q.b", 4, 0)]),
            ("mixed", [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", 0),
                       ("p2p", "d", "Q.b", "P.a", "UNIDIRECTIONAL", 0),
                       ("mem", "m", "P.a", "M.main_mem", "RW", 0)]),
        ]
    return rows


def settings(k):
    """Every value the module's constants offer for the bus policy, the
    synchronisation type and the RTOS policy, one setting at a time:
    (name, recipe keys)."""
    for policy in (k.KIV_ARB_FIRST_COME, k.KIV_ARB_ROUND_ROBIN, k.KIV_ARB_PRIORITY):
        yield "arb_" + policy.replace(" ", "_"), {"policy": policy}
    for sync in (k.KIV_CH_TYPE_INT, k.KIV_CH_TYPE_POLL):
        yield "sync_" + sync, {"sync": sync}
    for policy in (k.KIV_ROUND_ROBIN, k.KIV_PRIORITY):
        yield "rtos_" + policy, {"rtos_policy": policy}


def spellings():
    """The other values the setters take of the bus policy, the packets and
    the RTOS type, time slice and policy (their bounds and other letter
    cases), one at a time: (name, recipe keys)."""
    for policy in ("PRIO", "RR"):
        yield "arb_" + policy, {"policy": policy}
    for policy in ("priority", "rr"):
        yield "rtos_" + policy, {"rtos_policy": policy}
    yield "pkt_RUNTIME", {"packetization": "RUNTIME"}
    for size in ("1", "4", "2147483647"):
        yield "pkt_size_" + size, {"packet_size": size}
    for rtos_type in ("tinykernel", "TINYKERNEL"):
        yield "rtos_type_" + rtos_type, {"rtos_type": rtos_type}
    for slice_ in ("1", "10000", "2147483647"):
        yield "slice_" + slice_, {"time_slice": slice_}


def recipes(k):
    for platform, (pes, buses, txs, conns) in PLATFORMS.items():
        for kinds in (("hw", "hw"), ("cpu", "hw"), ("hw", "cpu")):
            for channel, rows in channels(platform):
                name = f"{platform}_{kinds[0]}_{kinds[1]}_{channel}"
                base = {"pes": [(pe, kind.format(p=kinds[0], q=kinds[1])) for pe, kind in pes],
                        "buses": buses, "txs": txs, "conns": conns, "channels": rows}
                yield dict(base, name=name)
                # The settings on the channels between the two PEs of one bus,
                # a processor writing.
                if kinds == ("cpu", "hw") and platform.startswith("bus") and channel.startswith(("p2p", "fifo")):
                    for setting, keys in settings(k):
                        yield dict(base, name=f"{name}_{setting}", **keys)
                # The other spellings on one point-to-point and one FIFO
                # channel between them.
                if kinds == ("cpu", "hw") and platform == "bus_ms" and channel in ("p2p", "fifo_writer"):
                    for setting, keys in spellings():
                        yield dict(base, name=f"{name}_{setting}", **keys)
    # PE category and type pairs without a processing-unit model: the timed
    # check refuses them, as velmar would.
    pes, buses, txs, conns = PLATFORMS["bus_ms"]
    for kind in ("cpu_hwacc", "hw_softcpu", "cpu9000"):
        yield {"name": f"bus_ms_{kind}_hw_p2p", "pes": [("P", kind), ("Q", "hw"), ("M", "mem")],
               "buses": buses, "txs": txs, "conns": conns,
               "channels": [("p2p", "c", "P.a", "Q.b", "UNIDIRECTIONAL", 0)]}


def timed_road(recipe, directory, prefix, db):
    """velmar on the saved design of a recipe with a processor whose timed
    check passed, then the timed model's run. Returns (step, detail,
    seconds velmar took): step "ok", "velmar" or "timed_run", or None when
    the design does not take the road (no processor, or the timed check
    refuses it: the detail says what it found)."""
    if not any(module_designs.KINDS[kind][0] == "PROCESSOR" for _, kind in recipe["pes"]):
        return None, "", 0.0
    with open(os.path.join(directory, "timed_check.txt")) as f:
        found = f.read().strip()
    if found:
        return None, found, 0.0
    name = recipe["name"]
    libs = "/usr/lib/" + subprocess.run(["gcc", "-print-multiarch"], capture_output=True,
                                        text=True, check=True).stdout.strip()
    env = dict(os.environ, PATH=os.path.join(prefix, "bin") + os.pathsep + os.environ["PATH"],
               KIV_DB_ROOT=db, KIV_PROJECT_ROOT=prefix, KIV_SYSTEMC="/usr",
               KIV_SYSTEMC_INCS="/usr/include", KIV_SYSTEMC_LIBS=libs)
    log = os.path.join(directory, "velmar.log")
    start = time.monotonic()
    with open(log, "w") as out:
        status = subprocess.run([os.path.join(prefix, "bin", "velmar"), name + ".vyt"],
                                cwd=directory, env=env, stdout=out,
                                stderr=subprocess.STDOUT).returncode
    seconds = time.monotonic() - start
    if status != 0:
        return "velmar", open(log).read()[-3000:], seconds
    env = dict(os.environ, SYSTEMC_DISABLE_COPYRIGHT_MESSAGE="1")
    status = module_designs.run(["./tlm"], os.path.join(directory, name + "_timed_TLM"),
                                os.path.join(directory, "timed_run.log"), timeout=300)
    if status != 0:
        return "timed_run", f"status {status}: " + open(
            os.path.join(directory, "timed_run.log")).read()[-2000:], seconds
    return "ok", "", seconds


def both_roads(recipe, directory, dorvik, db, make, prefix):
    """The functional road of module_designs.generate, then, with prefix and
    a functional road that passed, the timed road."""
    step, detail = module_designs.generate(recipe, directory, dorvik, db, make)
    if step != "ok" or prefix is None:
        return step, detail, None, 0.0
    timed_step, timed_detail, seconds = timed_road(recipe, directory, prefix, db)
    if timed_step not in (None, "ok"):
        return timed_step, timed_detail, timed_step, seconds
    return step, detail, timed_step if timed_step else ("timed_check" if timed_detail else None), seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dorvik", required=True)
    parser.add_argument("--db", required=True)
    parser.add_argument("--make", action="store_true", help="also build and run every model")
    parser.add_argument("--install", help="an installation prefix: the timed road through velmar")
    parser.add_argument("-j", type=int, default=2)
    parser.add_argument("--keep", help="work in this directory and keep it")
    parser.add_argument("--only", help="only designs whose name holds this text")
    args = parser.parse_args()
    work = args.keep or tempfile.mkdtemp(prefix="kiv_generate_bench_")
    os.makedirs(work, exist_ok=True)
    import _kivxml as k
    todo = [r for r in recipes(k) if args.only is None or args.only in r["name"]]
    counts = {}
    timed = {}
    velmar_seconds = 0.0
    prefix = os.path.abspath(args.install) if args.install else None
    with concurrent.futures.ThreadPoolExecutor(args.j) as pool:
        runs = {pool.submit(both_roads, r, os.path.join(work, r["name"]),
                            os.path.abspath(args.dorvik), os.path.abspath(args.db), args.make,
                            prefix):
                r["name"] for r in todo}
        for done in concurrent.futures.as_completed(runs):
            step, detail, timed_step, seconds = done.result()
            counts[step] = counts.get(step, 0) + 1
            if timed_step is not None:
                timed[timed_step] = timed.get(timed_step, 0) + 1
            velmar_seconds += seconds
            if step != "ok":
                print(f"{runs[done]}: {step}: {detail.strip().splitlines()[0] if detail.strip() else ''}")
                for line in detail.strip().splitlines()[1:6]:
                    print("    " + line)
    checked = len(todo) - counts.get("check", 0) - counts.get("build", 0)
    print(f"{len(todo)} designs, {checked} pass the platform check, "
          f"{counts.get('dorvik', 0)} of them refused by dorvik"
          + (f", {counts.get('make', 0)} fail to build, {counts.get('run', 0)} fail to run"
             if args.make else "")
          + f"; {counts.get('check', 0)} refused by the check, {counts.get('build', 0)} not built")
    if prefix is not None:
        taken = timed.get("ok", 0) + timed.get("velmar", 0) + timed.get("timed_run", 0)
        print(f"timed road: {taken} designs with a processor pass the timed check, "
              f"{timed.get('velmar', 0)} of them refused by velmar, "
              f"{timed.get('timed_run', 0)} fail to run; {timed.get('timed_check', 0)} "
              f"refused by the timed check; velmar took {velmar_seconds:.1f} s in all"
              + (f", {velmar_seconds / taken:.1f} s a design" if taken else ""))
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    failed = ("dorvik", "make", "run", "velmar", "timed_run")
    return 1 if any(counts.get(step, 0) for step in failed) else 0


if __name__ == "__main__":
    sys.exit(main())
